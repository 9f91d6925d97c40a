#!/usr/bin/python3
"""The site's pages as a caller's browser and a checker see them: axe-core run in Debian's
chromium (headless, over the DevTools protocol) at a desktop's and a phone's width, and
whether a page scrolls sideways there.

  page_checks.py AXE_JS WIDTH URL...   for each URL at that width, a line per problem:
                                       "URL axe RULE: TARGETS" for each violation axe-core
                                       finds, "URL wider than the screen: N px" where the
                                       page scrolls sideways; nothing when all is well
"""
import sys
import time

from devtools import Browser


def problems(page, url, width, axe):
    page.load(url)
    # A search in the address waits for its shards, which load after the page.
    if "#q=" in url:
        time.sleep(1.0)
    found = []
    wide = page.eval("document.documentElement.scrollWidth")
    if wide > width:
        found.append("%s wider than the screen: %d px" % (url, wide))
    page.eval(axe)
    violations = page.eval(
        "axe.run(document,{resultTypes:['violations']}).then(function(r){"
        "return r.violations.map(function(v){return v.id+': '+v.nodes.map(function(n){"
        "return n.target.join(' ');}).join(', ');});})")
    found.extend("%s axe %s" % (url, v) for v in violations)
    return found


def main(argv):
    if len(argv) < 4:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], encoding="utf-8") as source:
        axe = source.read()
    width = int(argv[2])
    with Browser(width=width, height=900) as browser:
        for url in argv[3:]:
            page = browser.page()
            # A phone's screen: the window alone cannot be made that narrow.
            page.call("Emulation.setDeviceMetricsOverride", width=width, height=900,
                      deviceScaleFactor=1, mobile=width < 600)
            for line in problems(page, url, width, axe):
                print(line)
            page.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
