"""The page's window as a person uses it: typing, clicking, the keyboard, copy and paste; the same
cases as the Qt window's table (tests/ui/test_window.cpp)."""
import base64
import os

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import browser
from browser import SAMPLE_GUID, SAMPLE_INTERNAL

CAPTION = "Конвертация GUID во внутренний идентификатор 1C 8.0"


def to_internal(text):
    """The positional rule, written apart from the core: code points 20-23, 25-36, 15-18, 10-13,
    1-8 of the GUID text."""
    c = list(text)
    return "".join(c[19:23] + c[24:36] + c[14:18] + c[9:13] + c[0:8])


def to_guid(text):
    c = list(text)
    return "-".join("".join(g) for g in (c[24:32], c[20:24], c[16:20], c[0:4], c[4:16]))


CLEAR = "clear"


class Window(browser.PageTest):
    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def chord(self, modifier, *keys):
        chain = ActionChains(self.driver).key_down(modifier)
        for key in keys:
            chain.send_keys(key)
        chain.key_up(modifier).perform()

    def insert(self, text):
        """Text as an input method or the system's character map gives it, in one piece (the
        driver types only characters of the BMP)."""
        self.driver.execute_cdp_cmd("Input.insertText", {"text": text})

    def test_controls(self):
        self.assertEqual(self.driver.title, CAPTION)
        self.assertEqual(self.element("caption").text, CAPTION)
        self.assertEqual(self.element("Label1").text, "GUID 1C")
        self.assertEqual(self.element("Label2").text, "GUID")
        self.assertEqual(self.value("edtGUIDx"), "")
        self.assertEqual(self.value("edtGUID"), SAMPLE_GUID)
        self.assertIsNone(self.js("return document.querySelector('[maxlength], form')"))
        self.assertEqual(self.js("return document.activeElement.id"), "edtGUIDx")
        # The desktop geometry in the client area: left, top, width, height.
        geometry = {"Label1": [8, 16, 54, 18], "Label2": [8, 48, 37, 18],
                    "edtGUIDx": [80, 16, 504, 23], "edtGUID": [80, 48, 504, 23],
                    "btn1": [592, 48, 27, 25], "btn2": [592, 16, 27, 25]}
        for name, rect in geometry.items():
            with self.subTest(name):
                self.assertEqual(self.js(
                    "const e = document.getElementById(arguments[0]).getBoundingClientRect();"
                    "const c = e && document.querySelector('.client').getBoundingClientRect();"
                    "return [e.left - c.left, e.top - c.top, e.width, e.height];", name), rect)

    def test_accessible_names(self):
        for name, role, label in (("edtGUIDx", "textbox", "GUID 1C"), ("edtGUID", "textbox", "GUID"),
                                  ("btn1", "button", "GUID to internal identifier"),
                                  ("btn2", "button", "Internal identifier to GUID")):
            with self.subTest(name):
                self.assertEqual(self.element(name).accessible_name, label)
                self.assertEqual(self.element(name).aria_role, role)

    def test_arrow_images(self):
        resources = os.path.join(os.path.dirname(__file__), "..", "..", "resources")
        for button, image in (("btn1", "arrow_up"), ("btn2", "arrow_down")):
            with self.subTest(button):
                with open(os.path.join(resources, image + ".bmp"), "rb") as f:
                    bitmap = "data:image/bmp;base64," + base64.b64encode(f.read()).decode()
                img = self.driver.find_element("css selector", f"#{button} img")
                self.assertEqual(img.get_attribute("src"), bitmap)
                self.assertEqual(self.js("return [arguments[0].complete, arguments[0].naturalWidth]",
                                         img), [True, 22])

    def test_typed_text(self):
        wide = "\U0001F600" * 4 + "\U0001F601" * 12 + "\U0001F602" * 4 + "\U0001F603" * 4 \
            + "\U0001F604" * 8
        cases = [
            ("up arrow on the sample", "edtGUID", [], "btn1", SAMPLE_INTERNAL, SAMPLE_GUID),
            ("down arrow on the empty field", "edtGUIDx", [], "btn2", "", "----"),
            ("up arrow on an emptied field", "edtGUID", [CLEAR], "btn1", "", ""),
            ("upper case stays upper case", "edtGUID",
             [CLEAR, "A8370030-4881-94CD-11D9-F4F79F2CC0E1"], "btn1",
             "11D9F4F79F2CC0E194CD4881A8370030", "A8370030-4881-94CD-11D9-F4F79F2CC0E1"),
            ("short GUID", "edtGUID", [CLEAR, "a8370030-48"], "btn1", "48a8370030", "a8370030-48"),
            ("typed internal identifier", "edtGUIDx", [SAMPLE_INTERNAL], "btn2", SAMPLE_INTERNAL,
             SAMPLE_GUID),
            ("Cyrillic GUID", "edtGUID", [CLEAR, "жжжжжжжж-ёёёё-щщщщ-юююю-яяяяяяяяяяяя"], "btn1",
             "ююююяяяяяяяяяяяящщщщёёёёжжжжжжжж", "жжжжжжжж-ёёёё-щщщщ-юююю-яяяяяяяяяяяя"),
            ("internal identifier beyond U+FFFF", "edtGUIDx", [("insert", wide)], "btn2", wide,
             "\U0001F604" * 8 + "-" + "\U0001F603" * 4 + "-" + "\U0001F602" * 4 + "-"
             + "\U0001F600" * 4 + "-" + "\U0001F601" * 12),
            ("upper case internal identifier", "edtGUIDx", ["11D9F4F79F2CC0E194CD4881A8370030"],
             "btn2", "11D9F4F79F2CC0E194CD4881A8370030", "A8370030-4881-94CD-11D9-F4F79F2CC0E1"),
        ]
        for name, field, typing, button, upper, lower in cases:
            with self.subTest(name):
                self.open()
                self.element(field).click()
                for step in typing:
                    if step == CLEAR:
                        self.chord(Keys.CONTROL, "a")
                        self.keys(Keys.DELETE)
                    elif isinstance(step, tuple):
                        self.insert(step[1])
                    else:
                        self.keys(step)
                self.element(button).click()
                self.assertEqual(self.value("edtGUIDx"), upper)
                self.assertEqual(self.value("edtGUID"), lower)

    def test_keyboard(self):
        # Tab order edtGUIDx, edtGUID, btn1, btn2; Space presses the focused arrow.
        self.element("edtGUIDx").click()
        order = []
        for _ in range(3):
            self.keys(Keys.TAB)
            order.append(self.js("return document.activeElement.id"))
        self.assertEqual(order, ["edtGUID", "btn1", "btn2"])
        self.chord(Keys.SHIFT, Keys.TAB)
        self.keys(" ")
        self.assertEqual(self.value("edtGUIDx"), SAMPLE_INTERNAL)
        # No default button: Enter in either field converts nothing and types nothing.
        self.element("edtGUIDx").clear()
        for field in ("edtGUIDx", "edtGUID"):
            self.element(field).click()
            self.keys(Keys.ENTER)
        self.assertEqual(self.value("edtGUIDx"), "")
        self.assertEqual(self.value("edtGUID"), SAMPLE_GUID)

    def paste(self, text, field):
        """Copies text from another text area of the page and pastes it over field's text."""
        self.js("document.getElementById('input').value = arguments[0]", text)
        self.element("input").click()
        self.chord(Keys.CONTROL, "a", "c")
        self.element(field).click()
        self.chord(Keys.CONTROL, "a", "v")

    def test_pastes_are_kept_whole(self):
        # A field's text has line breaks like any other character, and no length limit.
        cases = [
            ("break at the start", "edtGUID", "\n" + SAMPLE_GUID, "btn1"),
            ("break in the middle", "edtGUID", "a8370030-4881\n-94cd-11d9-f4f79f2cc0e1", "btn1"),
            ("break at the end", "edtGUIDx", SAMPLE_INTERNAL + "\n", "btn2"),
            ("two lines", "edtGUIDx", SAMPLE_INTERNAL + "\n" + SAMPLE_INTERNAL, "btn2"),
            ("2 MiB", "edtGUID", SAMPLE_GUID + "\n" + "f" * (2 << 20), "btn1"),
        ]
        for name, field, text, button in cases:
            with self.subTest(name):
                self.open()
                self.paste(text, field)
                self.assertEqual(self.value(field), text)
                self.element(button).click()
                other = "edtGUIDx" if field == "edtGUID" else "edtGUID"
                convert = to_internal if field == "edtGUID" else to_guid
                self.assertEqual(self.value(other), convert(text))
                self.assertEqual(self.value(field), text)

    def test_round_trip(self):
        self.element("btn1").click()
        self.element("btn1").click()
        self.assertEqual(self.value("edtGUIDx"), SAMPLE_INTERNAL)
        self.element("edtGUID").clear()
        self.element("btn2").click()
        self.assertEqual(self.value("edtGUID"), SAMPLE_GUID)


if __name__ == "__main__":
    browser.main()
