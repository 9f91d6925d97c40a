#!/usr/bin/python3
"""Debian's chromium, headless, driven over the DevTools protocol: pages loaded and timed,
scripts run in them, screenshots read back cell by cell, the renderer's memory read.

The tests and scripts/bench use it as a module; as a command it runs one probe:
  devtools.py eval EXPRESSION URL...   the JSON value of EXPRESSION (a promise is awaited)
                                       in each page once loaded, a line each
  devtools.py cells URL SELECTOR PNG   the screenshot of the page kept as PNG, and every
                                       character cell of SELECTOR's text as a line
                                       "row column glyph background foreground" (colours
                                       as #rrggbb read off the screenshot; foreground "-"
                                       for a blank, background "?" under a glyph that
                                       covers its cell)
"""
import base64
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import websocket


class DevToolsError(Exception):
    pass


def chromium_path():
    return os.environ.get("VORN_CHROMIUM") or shutil.which("chromium") or ""


class Browser:
    """One chromium with a profile of its own, removed when closed."""

    def __init__(self, width=1280, height=900):
        self.profile = tempfile.mkdtemp(prefix="vorn-chromium-")
        flags = [chromium_path(), "--headless", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--hide-scrollbars",
                 "--allow-file-access-from-files", "--remote-debugging-port=0",
                 "--user-data-dir=" + self.profile, "--window-size=%d,%d" % (width, height),
                 "about:blank"]
        # Chromium will not start as root with its sandbox; a sysop's account keeps it.
        if os.geteuid() == 0:
            flags.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(flags, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 60
        while not (os.path.exists(port_file) and len(open(port_file).read().split()) == 2):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.close()
                raise DevToolsError("chromium did not start")
            time.sleep(0.05)
        port, path = open(port_file).read().split()
        self.socket = websocket.create_connection("ws://127.0.0.1:%s%s" % (port, path),
                                                  timeout=300, suppress_origin=True)
        self.last_id = 0
        self.events = []

    def call(self, method, session=None, **params):
        self.last_id += 1
        message = {"id": self.last_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get("id") == self.last_id:
                if "error" in reply:
                    raise DevToolsError("%s: %s" % (method, reply["error"].get("message")))
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def wait_for(self, event, session, seconds=120):
        deadline = time.monotonic() + seconds
        while True:
            for i, seen in enumerate(self.events):
                if seen["method"] == event and seen.get("sessionId") == session:
                    del self.events[: i + 1]
                    return seen.get("params", {})
            left = deadline - time.monotonic()
            if left <= 0:
                raise DevToolsError("no %s within %d s" % (event, seconds))
            self.socket.settimeout(left)
            self.events.append(json.loads(self.socket.recv()))

    def page(self):
        return Page(self)

    def renderer_peak_mib(self):
        """The largest peak resident size among this browser's renderer processes."""
        children, commands, peaks = {}, {}, {}
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/status" % pid) as f:
                    fields = dict(line.split(":", 1) for line in f if ":" in line)
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    commands[pid] = f.read().split(b"\0")
            except OSError:
                continue
            children.setdefault(fields["PPid"].strip(), []).append(pid)
            peaks[pid] = int(fields.get("VmHWM", "0 kB").split()[0])
        peak, waiting = 0, [str(self.process.pid)]
        while waiting:
            pid = waiting.pop()
            waiting += children.get(pid, [])
            if any(b"--type=renderer" in word for word in commands.get(pid, [])):
                peak = max(peak, peaks[pid])
        return peak / 1024.0

    def close(self):
        if getattr(self, "socket", None):
            try:
                self.call("Browser.close")
            except Exception:
                pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *unused):
        self.close()


class Page:
    """A tab of the browser."""

    def __init__(self, browser):
        self.browser = browser
        target = browser.call("Target.createTarget", url="about:blank")["targetId"]
        self.target = target
        self.session = browser.call("Target.attachToTarget", targetId=target,
                                    flatten=True)["sessionId"]
        self.call("Page.enable")

    def call(self, method, **params):
        return self.browser.call(method, self.session, **params)

    def load(self, url, seconds=120):
        """Opens url and waits for its load event; the seconds from the navigation's start
        to the end of the load event, as the browser measured them."""
        self.call("Page.navigate", url=url)
        self.browser.wait_for("Page.loadEventFired", self.session, seconds)
        return self.eval("performance.getEntriesByType('navigation')[0].loadEventEnd") / 1000.0

    def eval(self, expression):
        reply = self.call("Runtime.evaluate", expression=expression, awaitPromise=True,
                          returnByValue=True)
        if "exceptionDetails" in reply:
            details = reply["exceptionDetails"]
            raise DevToolsError("script failed: %s" % details.get("exception", {}).get(
                "description", details.get("text")))
        return reply["result"].get("value")

    def screenshot(self):
        """The whole page, as PNG bytes."""
        return base64.b64decode(self.call("Page.captureScreenshot", format="png",
                                          captureBeyondViewport=True)["data"])

    def close(self):
        self.browser.call("Target.closeTarget", targetId=self.target)


# Every character of the element's text with its box, row by row; rows are the element's
# lines, told apart by the box's top.
CELL_BOXES = r"""
(function(selector){
  var element=document.querySelector(selector);if(!element)return null;
  var walker=document.createTreeWalker(element,NodeFilter.SHOW_TEXT),node,rows=[],top=null;
  var range=document.createRange();
  while((node=walker.nextNode())){
    for(var i=0;i<node.data.length;i++){
      var c=node.data[i];
      if(c==='\n'){top=null;rows.push([]);continue;}
      range.setStart(node,i);range.setEnd(node,i+1);
      var box=range.getBoundingClientRect();
      if(rows.length===0)rows.push([]);
      rows[rows.length-1].push([c,box.left+scrollX,box.top+scrollY,box.width,box.height]);
    }
  }
  return {rows:rows,scale:devicePixelRatio};
})(%s)
"""


def cells(url, selector, png_path):
    """Every character cell of the element: its glyph and the colours the screenshot shows."""
    from PIL import Image  # python3-pil, only for reading screenshots back

    with Browser() as browser:
        page = browser.page()
        # Twice the pixels: a glyph's strokes are then wide enough to show their colour
        # whole somewhere inside the cell, not only blended with the background.
        page.call("Emulation.setDeviceMetricsOverride", width=1280, height=900,
                  deviceScaleFactor=2, mobile=False)
        page.load(url)
        # A blinking cell is shown, not hidden, when the picture is taken.
        page.eval("document.getAnimations().forEach(function(a){a.pause();a.currentTime=0;})")
        layout = page.eval(CELL_BOXES % json.dumps(selector))
        if layout is None:
            raise DevToolsError("no %s in the page" % selector)
        shot = page.screenshot()
    with open(png_path, "wb") as f:
        f.write(shot)
    image = Image.open(io.BytesIO(shot)).convert("RGB")
    scale = layout["scale"]
    out = []
    rows = layout["rows"]
    for row_number, row in enumerate(rows):
        # A line drawn below overlaps this one's boxes where the line height is less than
        # the font's: only what lies above the next line's top is this line's.
        following = [r for r in rows[row_number + 1:] if r]
        for column, (glyph, left, top, width, height) in enumerate(row):
            bottom = min(top + height, following[0][0][2]) if following else top + height
            box = (int(left * scale) + 1, int(top * scale) + 1,
                   int((left + width) * scale) - 1, int(bottom * scale) - 1)
            colours = image.crop(box).getcolors(maxcolors=1 << 16) or []
            colours.sort(reverse=True)
            background = colours[0][1]
            if glyph == "\u2593" and len(colours) > 1:
                # The dark shade covers three quarters of its cell: the background is the
                # colour seen less.
                background = colours[1][1]
            foreground = "-"
            if glyph == "\u2588":
                # The full block covers its cell: there is no background to see.
                out.append("%d %d 2588 ? #%02x%02x%02x" % (row_number, column, *background))
                continue
            if glyph.strip():
                # The pixel farthest from the background is the glyph's own colour.
                far = max(colours, key=lambda c: sum(abs(a - b) for a, b in zip(c[1], background)))
                foreground = "#%02x%02x%02x" % far[1]
            out.append("%d %d %s #%02x%02x%02x %s" % (row_number, column, "%04x" % ord(glyph),
                                                      *background, foreground))
    return out


def main(argv):
    if len(argv) >= 4 and argv[1] == "eval":
        with Browser() as browser:
            # A tab each: a URL that differs from the last only in its fragment would be no
            # new load in the same tab.
            for url in argv[3:]:
                page = browser.page()
                page.load(url)
                print(json.dumps(page.eval(argv[2])))
                page.close()
        return 0
    if len(argv) == 5 and argv[1] == "cells":
        print("\n".join(cells(argv[2], argv[3], argv[4])))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
