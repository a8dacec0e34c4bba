"""A 100 MiB input through the page's worker, as a person gives it (a file chosen): the same
bytes as onecid, a progress bar that moves while the window stays usable, and a cancel; and no
request leaves the page, even when its own script asks for one."""
import hashlib
import os
import subprocess

from selenium.webdriver.support.select import Select
from selenium.webdriver.support.ui import WebDriverWait

import browser
from browser import SAMPLE_GUID, SAMPLE_INTERNAL

SIZE = 100 << 20


def large_log(path):
    """The tech-log corpus cut to SIZE bytes, with identifiers on lines of their own too."""
    if os.path.exists(path) and os.path.getsize(path) == SIZE:
        return
    corpus = subprocess.run([browser.args.corpus, "40000", "3"], check=True,
                            stdout=subprocess.PIPE).stdout
    corpus += (SAMPLE_GUID + "\n" + SAMPLE_INTERNAL + "\r\n").encode() * 200
    with open(path, "wb") as f:
        for _ in range(SIZE // len(corpus) + 1):
            f.write(corpus)
        f.truncate(SIZE)


class Large(browser.PageTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        os.makedirs(browser.args.work, exist_ok=True)
        cls.path = os.path.join(browser.args.work, "large.log")
        large_log(cls.path)

    def start(self, mode):
        self.element("file").send_keys(self.path)
        Select(self.element("mode")).select_by_value(mode)
        self.element("convert").click()

    def digest(self, what):
        return self.js_async(
            f"const b = document.getElementById('download').{what};"
            "const h = await crypto.subtle.digest('SHA-256', await b.arrayBuffer());"
            "return [b.size, Array.from(new Uint8Array(h), (x) => x.toString(16).padStart(2, '0'))"
            ".join('')];")

    def test_100_mib(self):
        with open(self.path, "rb") as f:
            data = f.read()
        for mode in ("in-text", "auto"):
            with self.subTest(mode):
                self.open()
                self.start(mode)
                WebDriverWait(self.driver, 300).until(
                    lambda d: self.element("status").text.startswith("Done"))
                self.assertEqual(self.js("return document.getElementById('progress').value"), SIZE)
                expected = browser.run_onecid(data, {"mode": mode})
                self.assertEqual(self.digest("result"),
                                 [len(expected[0]), hashlib.sha256(expected[0]).hexdigest()])
                self.assertEqual(self.digest("reports"),
                                 [len(expected[1]), hashlib.sha256(expected[1]).hexdigest()])

    def part_way(self, act):
        """Starts converting the large file and acts (a click) once the bar has moved; returns
        what the bar showed when the page handled the click, or None when the conversion ended
        first (it takes under a second: a few tries find it part way)."""
        for _ in range(5):
            self.open()
            self.js("window.seen = null;"
                    "for (const id of ['btn1', 'cancel'])"
                    " document.getElementById(id).addEventListener('click', () => {"
                    "  const p = document.getElementById('progress');"
                    "  window.seen = window.seen ?? [p.value, p.max]; });"
                    "document.getElementById('edtGUIDx').value = ''")
            self.start("auto")
            WebDriverWait(self.driver, 60, poll_frequency=0.005).until(
                lambda d: self.js("return document.getElementById('progress').value > 0"))
            act()
            value, maximum = self.js("return window.seen")
            self.assertEqual(maximum, SIZE)
            if value < maximum:
                return value
        self.fail("every click came after the conversion")

    def test_responsive(self):
        # The window answers a click while the worker converts: the click sees the bar part
        # way. A conversion on the page's own thread would hold the click until it ended.
        self.part_way(lambda: self.element("btn1").click())
        self.assertEqual(self.value("edtGUIDx"), SAMPLE_INTERNAL)

    def test_cancel(self):
        self.part_way(lambda: self.element("cancel").click())
        self.assertEqual(self.element("status").text, "Cancelled")
        self.assertTrue(self.element("convert").is_enabled())
        self.assertFalse(self.element("cancel").is_enabled())
        stopped = self.js("return document.getElementById('progress').value")
        self.assertLess(stopped, SIZE)
        # Nothing more arrives from the cancelled work, and the next conversion runs.
        self.element("input").send_keys(SAMPLE_GUID)
        self.element("convert").click()
        WebDriverWait(self.driver, 60).until(
            lambda d: self.element("status").text.startswith("Done"))
        self.assertEqual(self.value("result"), SAMPLE_INTERNAL)
        self.assertEqual(self.js("return document.getElementById('progress').value"), 36)

    def test_requests_are_refused(self):
        # The page's own script, its worker and its markup asking for something: the
        # Content-Security-Policy refuses each, and the server sees nothing.
        trap = browser.Trap()
        try:
            refused = self.js_async(
                "const url = arguments[0];"
                "const tries = [];"
                "tries.push(fetch(url + '/fetch').then(() => 'fetched', () => 'refused'));"
                "tries.push(new Promise((ok) => { const i = new Image();"
                " i.onload = () => ok('loaded'); i.onerror = () => ok('refused');"
                " i.src = url + '/image.png'; }));"
                "tries.push(new Promise((ok) => { const w = new Worker(URL.createObjectURL(new Blob("
                " [`fetch('${url}/worker').then(() => postMessage('fetched'),"
                " () => postMessage('refused'))`])));"
                " w.onmessage = (e) => ok(e.data); }));"
                "tries.push(new Promise((ok) => { const s = document.createElement('link');"
                " s.rel = 'stylesheet'; s.href = url + '/style.css';"
                " s.onload = () => ok('loaded'); s.onerror = () => ok('refused');"
                " document.head.append(s); }));"
                "return Promise.all(tries);", trap.url)
            self.assertEqual(refused, ["refused"] * 4)
            self.assertEqual(trap.requests, [])
        finally:
            trap.close()
        self.assertIn("default-src 'none'", self.js(
            "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content"))


if __name__ == "__main__":
    browser.main()
