#!/usr/bin/env python3
"""Times the page's in-text replacement in headless Chromium on the tech-log corpus, side by side
with a JavaScript replace by a regular expression (GUID to internal identifier only) in the same
page, and gives the page's size.

usage: bench_page.py PAGE MAKE_LOG_CORPUS [DATA_DIR]
  env: LINES (220000: about 100 MB), RUNS (7), CHROMIUM, CHROMEDRIVER
Prints the median time of each, its MB/s (of the corpus' UTF-8 bytes) and its ratio to the
regular expression.
"""
import os
import subprocess
import sys

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

# Each runs RUNS times on the same text, in one page; `text` is the corpus as a string, `bytes`
# as its UTF-8.
CANDIDATES = [
    ("onecid.replaceInText(text)", "onecid.replaceInText(text)"),
    ("onecid.replaceInText(bytes)", "onecid.replaceInText(bytes)"),
    ("text.replace(/GUID/gi, '$4$5$3$2$1')",
     "text.replace(/\\b([0-9a-f]{8})-([0-9a-f]{4})-([0-9a-f]{4})-([0-9a-f]{4})-([0-9a-f]{12})\\b/gi,"
     " '$4$5$3$2$1')"),
]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    page, make_corpus = os.path.abspath(sys.argv[1]), sys.argv[2]
    data = os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else "build/bench-web")
    lines = int(os.environ.get("LINES", "220000"))
    runs = int(os.environ.get("RUNS", "7"))
    os.makedirs(data, exist_ok=True)
    corpus = os.path.join(data, f"tech-{lines}.log")
    if not os.path.exists(corpus):
        with open(corpus, "wb") as f:
            subprocess.run([make_corpus, str(lines)], stdout=f, check=True)
    size = os.path.getsize(corpus)

    options = Options()
    options.binary_location = os.environ.get("CHROMIUM", "/usr/bin/chromium")
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage"):
        options.add_argument(flag)
    driver = webdriver.Chrome(
        service=Service(os.environ.get("CHROMEDRIVER", "/usr/bin/chromedriver")), options=options)
    driver.set_script_timeout(1800)
    try:
        driver.get("file://" + page)
        WebDriverWait(driver, 30).until(
            lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
        driver.find_element("id", "file").send_keys(corpus)
        driver.execute_async_script(
            "const done = arguments[0];"
            "const file = document.getElementById('file').files[0];"
            "file.arrayBuffer().then((b) => { window.bytes = new Uint8Array(b);"
            " window.text = new TextDecoder().decode(window.bytes); done(); });")
        print(f"{os.path.basename(page)}: {os.path.getsize(page)} bytes; corpus: {lines} lines, "
              f"{size} bytes")
        medians = []
        for name, call in CANDIDATES:
            times = driver.execute_script(
                "const times = [];"
                f"for (let i = 0; i < {runs}; ++i) {{"
                " const start = performance.now();"
                f" window.kept = {call};"
                " times.push(performance.now() - start); window.kept = null; }"
                "return times;")
            times.sort()
            medians.append((name, times[len(times) // 2], times[0], times[-1]))
        regex = medians[-1][1]
        print(f"| call | median | range | MB/s | × regular expression |")
        print("|---|---|---|---|---|")
        for name, median, low, high in medians:
            print(f"| `{name}` | {median:.0f} ms | {low:.0f}–{high:.0f} | {size / median / 1000:.0f} "
                  f"| {regex / median:.2f} |")
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
