#!/usr/bin/env python3
"""Takes the page's screenshot for the README (docs/web.png) in headless Chromium: the window
after the up arrow, and a few lines converted.

usage: screenshot.py PAGE OUTPUT.png   (env: CHROMIUM, CHROMEDRIVER)
"""
import os
import sys

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

LINES = """a8370030-4881-94cd-11d9-f4f79f2cc0e1
{E0E0E0E0-6A40-11E8-80C8-001E67A0B8FC}
0x11d9f4f79f2cc0e194cd4881a8370030
e1cib/data/Справочник.Контрагенты?ref=80c8001e67a0b8fc11e86a40e0e0e0e0
not an identifier
"""


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    page, output = (os.path.abspath(p) for p in sys.argv[1:])
    options = Options()
    options.binary_location = os.environ.get("CHROMIUM", "/usr/bin/chromium")
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                 "--window-size=1000,760", "--force-device-scale-factor=1"):
        options.add_argument(flag)
    driver = webdriver.Chrome(
        service=Service(os.environ.get("CHROMEDRIVER", "/usr/bin/chromedriver")), options=options)
    try:
        driver.get("file://" + page)
        WebDriverWait(driver, 30).until(
            lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
        driver.find_element("id", "btn1").click()
        driver.find_element("id", "input").send_keys(LINES)
        driver.find_element("id", "convert").click()
        WebDriverWait(driver, 30).until(
            lambda d: d.find_element("id", "status").text.startswith("Done"))
        driver.find_element("id", "infoId").send_keys("e0e0e0e0-6a40-11e8-80c8-001e67a0b8fc")
        driver.find_element("id", "describe").click()
        driver.execute_script("document.activeElement.blur()")
        driver.save_screenshot(output)
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
