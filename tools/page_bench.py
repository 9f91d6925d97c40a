#!/usr/bin/python3
"""The web outputs of a benchmark board in chromium, timed as a caller meets them: one row of
the README's table.

  page_bench.py LABEL ROUNDS SITE_DIR [PAGE]

SITE_DIR is what --web wrote, PAGE what --html wrote (its column is "-" without it). Each
round starts a browser of its own; each cell is the median over the rounds. The
figures are the browser's own: the load event of index.html and of the largest area page;
the first search, typed into index.html's box as soon as it loads, until its first results
show and until the whole board is searched; a second search once every shard is in; the
renderer's peak resident memory over all of it; and the load event of the single page, in a
browser of its own.
"""
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

# Types the query into the box as a caller does and notes, from that moment, when the first
# hit shows and when the count no longer says the search goes on.
SEARCH = r"""
new Promise(function(done){
  var field=document.getElementById('q'),hits=document.getElementById('hits');
  var start=performance.now(),first=0;
  function look(){
    var now=performance.now();
    if(!first&&hits.querySelector('li'))first=now-start;
    var count=hits.querySelector('.count');
    if(count&&!/so far|searching/.test(count.textContent)){
      watcher.disconnect();done({first:first,whole:now-start,count:count.textContent});
    }
  }
  var watcher=new MutationObserver(look);
  watcher.observe(hits,{childList:true,subtree:true,characterData:true});
  field.value=%s;field.dispatchEvent(new Event('input'));
})
"""


def largest_area_page(site):
    pages = [os.path.join(site, "area", name) for name in os.listdir(os.path.join(site, "area"))]
    return max(pages, key=os.path.getsize)


def url(path):
    return "file://" + os.path.abspath(path)


def one_round(site, page):
    with devtools.Browser() as browser:
        index = browser.page()
        index_load = index.load(url(os.path.join(site, "index.html")))
        first = index.eval(SEARCH % json.dumps("synthetic file 12"))
        again = index.eval(SEARCH % json.dumps("file 99999 "))
        area_load = browser.page().load(url(largest_area_page(site)))
        renderer = browser.renderer_peak_mib()
    single = None
    if page:
        with devtools.Browser() as alone:
            single = alone.page().load(url(page), seconds=600)
    return [index_load, area_load, first["first"], first["whole"] / 1000.0, again["whole"],
            renderer, single]


def main(argv):
    if len(argv) not in (4, 5):
        sys.stderr.write(__doc__)
        return 2
    label, rounds, site = argv[1], max(1, int(argv[2])), argv[3]
    page = argv[4] if len(argv) == 5 else None
    runs = [one_round(site, page) for _ in range(rounds)]
    cells = [statistics.median(column) if column[0] is not None else None
             for column in zip(*runs)]
    formats = ["%.2f", "%.2f", "%.0f", "%.2f", "%.0f", "%.0f", "%.2f"]
    print("| %s | %s |" % (label, " | ".join(
        "-" if value is None else form % value for form, value in zip(formats, cells))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
