
(function(){
  var root=document.body.getAttribute('data-root')||'';
  function pad(n){n=String(n);while(n.length<4)n='0'+n;return n;}
  var table=document.querySelector('table.files');
  if(table){
    var heads=Array.prototype.slice.call(table.querySelectorAll('th[data-sort]'));
    heads.forEach(function(th){
      th.tabIndex=0;
      th.setAttribute('aria-sort','none');
      // Enter and Space sort as a click does, as on a button.
      th.addEventListener('keydown',function(e){
        if(e.key==='Enter'||e.key===' '){e.preventDefault();th.click();}
      });
      th.addEventListener('click',function(){
        var kind=th.getAttribute('data-sort'),col=th.cellIndex,body=table.tBodies[0];
        var down=th.getAttribute('aria-sort')==='ascending';
        heads.forEach(function(h){h.setAttribute('aria-sort','none');});
        th.setAttribute('aria-sort',down?'descending':'ascending');
        function key(r){
          if(kind==='date')return +r.getAttribute('data-d');
          var t=r.cells[col].textContent;
          if(kind==='number'){var n=parseInt(t.replace(/[^0-9]/g,''),10);return isNaN(n)?-1:n;}
          return t.toLowerCase();
        }
        var rows=Array.prototype.slice.call(body.rows).map(function(r,i){return [key(r),i,r];});
        rows.sort(function(a,b){var s=a[0]<b[0]?-1:a[0]>b[0]?1:0;return (down?-s:s)||a[1]-b[1];});
        rows.forEach(function(r){body.appendChild(r[2]);});
      });
    });
  }
  var field=document.getElementById('q'),hits=document.getElementById('hits');
  if(!field)return;
  field.form.hidden=false;
  // The shards a query can match load a few at a time and are searched in the board's
  // order as they come; each is kept as one text of its rows, a line each (name, tab,
  // description), with where its rows start and which page each run of them is on. A
  // pattern that ignores case searches it: no lower-case copy is kept. Which shards can
  // match is told by search/grams.js, loaded with the first query: the runs of three
  // characters each shard's text holds, which a query's own runs must all be among.
  var shards=window.vornShards||0,names=window.vornAreaNames||{},got=[],asked=[];
  var loading=0,scanned=0,matcher=null,count=0,list=null,timer=0,shown=200;
  var gramSets,order=[];
  function keep(i,pages,text,links){
    var starts=[0],position=-1;
    while((position=text.indexOf('\n',position+1))>=0)starts.push(position+1);
    starts.push(text.length+1);
    got[i]={text:text,starts:starts,pages:pages,links:links||[]};
    loading--;more();advance();
  }
  window.vornShard=function(n,text,pages,links){
    if(n>=1&&n<=shards&&!got[n-1])keep(n-1,pages,text,links);
  };
  window.vornGrams=function(sets){
    if(gramSets!==false)return;
    gramSets=sets.map(function(set){return{text:set,bits:null};});
    if(matcher)show();
  };
  function more(){
    for(var k=0;k<order.length&&loading<4;k++){
      var i=order[k];
      if(asked[i])continue;
      var tag=document.createElement('script');asked[i]=true;loading++;
      tag.src=root+'search/'+pad(i+1)+'.js';
      tag.onerror=keep.bind(null,i,[],'',[]);
      document.head.appendChild(tag);
    }
  }
  // The runs of three of the query's literal parts, as the site's program hashes them:
  // letters in lower case, a blank as itself; * and ? and any character beyond ASCII end
  // a part.
  function queryGrams(query){
    var bits=[],first=0,second=0;
    for(var k=0;k<query.length;k++){
      var c=query.charCodeAt(k);
      if(c<32||c>126||c===42||c===63){first=second=0;continue;}
      if(c>=65&&c<=90)c+=32;
      if(first){
        var bit=Math.imul(first<<16|second<<8|c,0x9E3779B1|0)>>>16;
        if(bits.indexOf(bit)<0)bits.push(bit);
      }
      first=second;second=c;
    }
    return bits;
  }
  function holds(set,bits){
    if(!set.bits)set.bits=atob(set.text);
    for(var k=0;k<bits.length;k++){
      if(!(set.bits.charCodeAt(bits[k]>>3)&1<<(bits[k]&7)))return false;
    }
    return true;
  }
  // The shards to search, in the board's order: those that can match where grams.js says
  // so, every one where it cannot.
  function shardsFor(query){
    var bits=queryGrams(query),all=[];
    for(var i=0;i<shards;i++){
      if(!bits.length||!gramSets||gramSets.length!==shards||holds(gramSets[i],bits))all.push(i);
    }
    return all;
  }
  function loadGrams(){
    gramSets=false;
    var tag=document.createElement('script');
    tag.src=root+'search/grams.js';
    tag.onerror=function(){gramSets=null;if(matcher)show();};
    document.head.appendChild(tag);
  }
  function line(text,cls){var p=document.createElement('p');p.className=cls;p.textContent=text;return p;}
  function rowAt(starts,position){
    var low=0,high=starts.length-2;
    while(low<high){var mid=(low+high+1)>>1;if(starts[mid]<=position)low=mid;else high=mid-1;}
    return low;
  }
  function hit(shard,row){
    var r=shard.text.substring(shard.starts[row],shard.starts[row+1]-1).split('\t');
    var k=0,before=0;
    while(k<shard.pages.length-1&&row>=before+shard.pages[k][2])before+=shard.pages[k++][2];
    var s=shard.pages[k],li=document.createElement('li'),a=document.createElement('a');
    var first=window.vornAreaPages[s[0]],link=shard.links[row]||0;
    a.href=root+'area/'+(s[1]>1?first.replace(/\.html$/,'.'+s[1]+'.html'):first)+'#'+
      encodeURIComponent(link&&link[0]?link[0]:r[0]);
    a.textContent=r[0];
    li.appendChild(a);
    if(link&&link[1]){
      var d=document.createElement('a');d.href=link[1];d.className='dl';d.textContent='download';
      li.appendChild(document.createTextNode(' '));li.appendChild(d);
    }
    li.appendChild(document.createTextNode(' '+r[1]+' '));
    var where=document.createElement('span');where.className='muted';
    where.textContent='['+s[0]+'] '+(names[s[0]]||'');li.appendChild(where);list.appendChild(li);
  }
  function advance(){
    if(!matcher)return;
    for(;scanned<order.length&&got[order[scanned]];scanned++){
      var shard=got[order[scanned]],found;
      matcher.lastIndex=0;
      while((found=matcher.exec(shard.text))){
        var row=rowAt(shard.starts,found.index);
        if(++count<=shown)hit(shard,row);
        matcher.lastIndex=shard.starts[row+1];
      }
    }
    var done=scanned>=order.length&&gramSets!==false;
    while(hits.firstChild!==list)hits.removeChild(hits.firstChild);
    while(list.nextSibling)hits.removeChild(list.nextSibling);
    hits.insertBefore(line(count===0?(done?'no match':'searching...'):
      count+(count===1?' match':' matches')+(done?'':' so far'),'count'),list);
    if(count>shown){
      var all=document.createElement('button');all.type='button';
      all.textContent='Show '+(count-shown)+' more';
      all.addEventListener('click',function(){shown=Infinity;show();});
      hits.appendChild(all);
    }
  }
  function show(){
    var query=field.value.trim();
    // The query's characters stand for themselves, but * and ? as callers type them in a
    // file name (any run of characters, any one) within a row; its blank also matches the
    // tab between a name and its description.
    var literal=query.replace(/[.+^${}()|[\]\\]/g,'\\$&').replace(/\*/g,'[^\\n]*')
      .replace(/\?/g,'[^\\n]').replace(/ /g,'[ \\t]');
    matcher=query===''?null:new RegExp(literal,'gi');
    while(hits.firstChild)hits.removeChild(hits.firstChild);
    hits.hidden=!matcher;
    if(matcher&&gramSets===undefined&&shards>0)loadGrams();
    // Until grams.js is in, nothing is searched: it says which shards to load.
    order=matcher&&gramSets!==false?shardsFor(query):[];
    scanned=0;count=0;list=document.createElement('ol');hits.appendChild(list);
    advance();more();
  }
  field.addEventListener('input',function(){
    clearTimeout(timer);
    timer=setTimeout(function(){
      history.replaceState(null,'','#q='+encodeURIComponent(field.value));shown=200;show();
    },150);
  });
  var fragment=/^#q=(.*)$/.exec(location.hash);
  if(fragment){try{field.value=decodeURIComponent(fragment[1]);}catch(e){field.value=fragment[1];}show();}
})();
