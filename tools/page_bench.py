#!/usr/bin/python3
"""The web outputs of a benchmark board in chromium, timed as a caller meets them: one row of
bench/README.md's table.

  page_bench.py LABEL ROUNDS SITE_DIR [PAGE]

SITE_DIR is what --web wrote, PAGE what --html wrote (its column is "-" without it). Each
round starts a browser of its own; each cell is the median over the rounds. The
figures are the browser's own: the load event of index.html and of the largest area page;
a search typed into index.html's box as soon as a fresh load of it is in, until the count
is final, for a rare name (the board's last file) and for a common prefix (the first three
characters of the first file's name), from file:// and from an HTTP server on 127.0.0.1;
when the prefix's first results show; the renderer's peak resident memory over the area
page and the searches; and the load event of the single page, in a browser of its own.
"""
import functools
import http.server
import json
import os
import re
import statistics
import sys
import threading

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


def rare_and_common(site):
    """The last file's name of the board and the first three characters of the first's."""
    search = os.path.join(site, "search")
    shards = sorted(name for name in os.listdir(search) if re.match(r"[0-9]+\.js$", name))
    def names(shard):
        text = open(os.path.join(search, shard), encoding="utf-8").read()
        return re.findall(r'(?:,"|\\n\\\n)([^\\\t]+)\\t', text)
    return names(shards[-1])[-1], names(shards[0])[0][:3]


class Server:
    """The site served over HTTP on 127.0.0.1, as a caller's browser would fetch it."""

    def __init__(self, root):
        handler = functools.partial(Quiet, directory=root)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.base = "http://127.0.0.1:%d/" % self.httpd.server_address[1]

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *unused):
        pass


def searched(browser, index, query):
    """A fresh load of index.html, then the query typed: what SEARCH reports."""
    page = browser.page()
    page.load(index)
    return page.eval(SEARCH % json.dumps(query))


def one_round(site, page):
    rare, common = rare_and_common(site)
    server = Server(site)
    try:
        with devtools.Browser() as browser:
            index = url(os.path.join(site, "index.html"))
            index_load = browser.page().load(index)
            area_load = browser.page().load(url(largest_area_page(site)))
            rare_file = searched(browser, index, rare)
            common_file = searched(browser, index, common)
            renderer = browser.renderer_peak_mib()
        with devtools.Browser() as browser:
            rare_http = searched(browser, server.base + "index.html", rare)
            common_http = searched(browser, server.base + "index.html", common)
    finally:
        server.close()
    single = None
    if page:
        with devtools.Browser() as alone:
            single = alone.page().load(url(page), seconds=600)
    return [index_load, area_load, rare_file["whole"] / 1000.0, common_file["whole"] / 1000.0,
            rare_http["whole"] / 1000.0, common_http["whole"] / 1000.0, common_file["first"],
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
    formats = ["%.2f", "%.2f", "%.2f", "%.2f", "%.2f", "%.2f", "%.0f", "%.0f", "%.2f"]
    print("| %s | %s |" % (label, " | ".join(
        "-" if value is None else form % value for form, value in zip(formats, cells))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
