"""What the page's tests share: a headless Chromium opened on the built page from disk, a server
that would see any request the page made, and the real onecid to compare with."""
import argparse
import base64
import http.server
import json
import subprocess
import sys
import threading
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

SAMPLE_GUID = "a8370030-4881-94cd-11d9-f4f79f2cc0e1"
SAMPLE_INTERNAL = "11d9f4f79f2cc0e194cd4881a8370030"

args = None


def parse_args():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--chromium", required=True)
    parser.add_argument("--chromedriver", required=True)
    parser.add_argument("--onecid")
    parser.add_argument("--corpus", help="make_log_corpus")
    parser.add_argument("--seeds", help="the fuzz seeds' folder")
    parser.add_argument("--work", help="a folder for large inputs")
    args, rest = parser.parse_known_args()
    return [sys.argv[0]] + rest


class Trap:
    """A local HTTP server that counts every request it gets: any would be the page's."""

    def __init__(self):
        self.requests = []
        trap = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                trap.requests.append(self.path)
                self.send_response(200)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()

            do_POST = do_GET

            def log_message(self, *_):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class PageTest(unittest.TestCase):
    """Each test class gets its own browser on the page; every request the browser made is
    checked at the end: the page's own file and what it holds inline (data:, blob:) only."""

    @classmethod
    def setUpClass(cls):
        options = Options()
        options.binary_location = args.chromium
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1200,900", "--disable-background-networking",
                     "--no-first-run", "--lang=en-US"):
            options.add_argument(flag)
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        cls.driver = webdriver.Chrome(service=Service(args.chromedriver), options=options)
        cls.driver.set_script_timeout(300)
        cls.page_url = "file://" + args.page

    def setUp(self):
        self.open()

    def open(self):
        """The page as it opens, ready once its WebAssembly has started."""
        self.driver.get(self.page_url)
        WebDriverWait(self.driver, 30).until(
            lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def tearDown(self):
        sent, blocked = {}, set()
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            params = message["params"]
            if message["method"] == "Network.requestWillBeSent":
                sent[params["requestId"]] = params["request"]["url"]
            elif message["method"] == "Network.loadingFailed" and params.get("blockedReason") == "csp":
                blocked.add(params["requestId"])
        for request, url in sent.items():
            self.assertTrue(url == self.page_url or url.startswith(("data:", "blob:"))
                            or request in blocked, f"the page asked for {url[:120]}")

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def js_async(self, script, *arguments):
        """Runs script with `done` to call with its result; a rejection fails the test."""
        result = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "const ok = (value) => done({ value }), failed = (e) => done({ error: String(e) });"
            f"try {{ Promise.resolve((async () => {{ {script} }})()).then(ok, failed); }}"
            "catch (e) { failed(e); }", *arguments)
        if "error" in result:
            self.fail(result["error"])
        return result["value"]

    def assertSameBytes(self, got, expected):
        """Output and reports compared; a difference named by where it starts, not diffed."""
        for what, g, e in zip(("output", "reports"), got, expected):
            if g != e:
                at = next((i for i, (x, y) in enumerate(zip(g, e)) if x != y), min(len(g), len(e)))
                self.fail(f"{what} differs from byte {at} on: got {g[at:at + 60]!r}, "
                          f"onecid wrote {e[at:at + 60]!r}")

    def element(self, name):
        return self.driver.find_element("id", name)

    def value(self, name):
        return self.element(name).get_property("value")

    def convert_lines(self, data, options):
        """onecid.convertLines on bytes: the output's and the reports' bytes."""
        got = self.js_async(
            "const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));"
            "const r = onecid.convertLines(bytes, arguments[1]);"
            "const b64 = (a) => { let s = ''; for (let i = 0; i < a.length; i += 32768)"
            "  s += String.fromCharCode(...a.subarray(i, i + 32768)); return btoa(s); };"
            "return [b64(r.output), b64(r.reports)];",
            base64.b64encode(data).decode(), options)
        return base64.b64decode(got[0]), base64.b64decode(got[1])


def onecid_flags(options):
    """The command line's options for the page's."""
    flags = []
    mode = options.get("mode", "auto")
    if mode.startswith("from-"):
        flags.append("--from=" + mode[5:])
    else:
        flags.append({"auto": "-a", "in-text": "-t", "to-internal": "-i", "to-guid": "-g"}[mode])
    if options.get("output", "other") != "other":
        flags.append("--output=" + options["output"])
    flags += {"as-typed": [], "upper": ["--upper"], "lower": ["--lower"]}[
        options.get("case", "as-typed")]
    return flags


def run_onecid(data, options):
    """The real onecid on data through a pipe: its standard output and error."""
    done = subprocess.run([args.onecid] + onecid_flags(options), input=data,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    assert done.returncode in (0, 1), done.stderr
    return done.stdout, done.stderr


def main():
    unittest.main(argv=parse_args(), verbosity=2)
