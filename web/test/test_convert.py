"""The page's conversion of whole inputs against the real onecid on the same inputs: the lines and
in-text modes with every output form and letter case, the reports, --info; through the script API
and as a person does it (a file chosen, options picked, Convert clicked, the result taken)."""
import glob
import hashlib
import os
import subprocess
import tempfile

from selenium.webdriver.support.select import Select
from selenium.webdriver.support.ui import WebDriverWait

import browser
from browser import SAMPLE_GUID, SAMPLE_INTERNAL, run_onecid

MODES = ["auto", "in-text", "to-internal", "to-guid", "from-guid", "from-internal", "from-mssql",
         "from-pg", "from-uniqueidentifier"]
OUTPUTS = ["other", "guid", "internal", "mssql", "pg", "uniqueidentifier"]
CASES = ["as-typed", "upper", "lower"]

UPPER = SAMPLE_GUID.upper()
UNIQUE = "F7F4D911-2C9F-E1C0-94CD-4881A8370030"


def shapes():
    """Every shape auto mode takes, the forms --from reads, near misses, blanks, line ends, bytes
    of no UTF-8 sequence and control characters (shown escaped), lines at the long-line bound,
    and a last line without LF that ends in CR."""
    lines = [
        SAMPLE_GUID, SAMPLE_INTERNAL, UPPER, "{" + SAMPLE_GUID + "}", "urn:uuid:" + SAMPLE_GUID,
        "guid'" + SAMPLE_GUID + "'", "0x" + SAMPLE_INTERNAL.upper(), "\\x" + SAMPLE_INTERNAL,
        "\\\\x" + SAMPLE_INTERNAL, "42:" + SAMPLE_GUID, "42:" + SAMPLE_INTERNAL,
        "e1cib/data/Справочник.Контрагенты?ref=" + SAMPLE_INTERNAL,
        "e1c://server/base#e1cib/data/Документ.Заказ?ref=" + SAMPLE_INTERNAL, UNIQUE,
        "  \t" + SAMPLE_GUID + " \t", "", "   ", "a8370030-4881-94cd-11d9-f4f79f2cc0e", "x" * 40,
        "жжжжжжжж-ёёёё-щщщщ-юююю-яяяяяяяяяяяя", SAMPLE_GUID + "!", "not an id",
    ]
    text = "\n".join(lines).encode() + b"\n"
    text += b"\xff\xfe" + SAMPLE_GUID.encode() + b"\n\x1b[31mred\x07\r\n\xe2\x80\xaeevil\n"
    text += SAMPLE_GUID.encode() + b"\r\n" + SAMPLE_INTERNAL.encode() + b"\r\r\n"
    for size in (65535, 65536, 65537, 65538):
        text += SAMPLE_GUID.encode() + b"f" * (size - 36) + b"\n"
        text += SAMPLE_GUID.encode() + b"f" * (size - 36) + b"\r\n"
    text += b"g" * 300_000 + b"\r\n" + SAMPLE_INTERNAL.encode() + b" \r"
    return text


def identifier_lines_across_pieces():
    """Runs of bare identifiers on lines of their own, each MiB (the piece the page feeds the core)
    ending at a chosen place in a line: at its start, inside the identifier, before and inside
    CR LF, and after the head of a line whose rest is a bare identifier with its LF; a reported
    line after each, numbered past every run."""
    piece = 1 << 20
    plain = (SAMPLE_GUID + "\n" + SAMPLE_INTERNAL + "\r\n").encode()
    near = (SAMPLE_GUID + "\n").encode() * 2
    text = b""
    for line, at in ((SAMPLE_GUID + "\r\n", 0), (SAMPLE_GUID + "\r\n", 20),
                     (SAMPLE_GUID + "\r\n", 36), (SAMPLE_GUID + "\r\n", 37),
                     (SAMPLE_INTERNAL + "\n", 32), ("x" + SAMPLE_GUID + "\n", 1)):
        edge = (len(text) // piece + 1) * piece - at
        text += plain * ((edge - len(text) - len(near) - 40) // len(plain))
        # A line that no mode takes, sized to bring the line to its place.
        text += b"-" * (edge - len(text) - len(near) - 1) + b"\n" + near + line.encode()
        text += b"not an id\n"
    return text


def corpora():
    """The shapes, the fuzz seeds the command line's tests replay, and the log corpora of its
    benchmarks."""
    found = {"shapes": shapes()}
    # Lines longer than a piece the page feeds the core (1 MiB), one ending in CR LF.
    found["lines across pieces"] = (SAMPLE_GUID.encode() + b"x" * (3 << 20) + b"\r\n"
                                    + SAMPLE_INTERNAL.encode() + b"\n" + b"y" * (2 << 20) + b"\r"
                                    + b"\n" + SAMPLE_GUID.encode() + b"z" * (1 << 20))
    found["identifier lines across pieces"] = identifier_lines_across_pieces()
    for path in sorted(glob.glob(os.path.join(browser.args.seeds, "*", "*"))):
        with open(path, "rb") as f:
            found["seed " + os.path.relpath(path, browser.args.seeds)] = f.read()
    for flags in ([], ["--mixed"]):
        found["log " + " ".join(flags)] = subprocess.run(
            [browser.args.corpus] + flags + ["4000", "7"], check=True,
            stdout=subprocess.PIPE).stdout
    return found


def combinations():
    """Every mode with every output form and letter case (-i and -g take no output form)."""
    for mode in MODES:
        for output in (["other"] if mode in ("to-internal", "to-guid") else OUTPUTS):
            for letters in CASES:
                yield {"mode": mode, "output": output, "case": letters}


class Convert(browser.PageTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.corpora = corpora()

    def test_api_equals_onecid(self):
        for name, data in self.corpora.items():
            for options in (combinations() if name in ("shapes", "log --mixed")
                            else ({"mode": m} for m in MODES)):
                with self.subTest(corpus=name, **options):
                    expected = run_onecid(data, options)
                    self.assertSameBytes(self.convert_lines(data, options), expected)

    def test_large_bytes_on_a_fresh_page(self):
        # Room for the output is made first, so the input buffer's first piece grows the memory.
        line = (SAMPLE_GUID + "\n").encode()
        count = (48 << 20) // len(line)
        expected = run_onecid(line * count, {"mode": "auto"})
        got = self.js_async(
            "const line = new TextEncoder().encode(arguments[0]);"
            "const bytes = new Uint8Array(line.length * arguments[1]);"
            "for (let at = 0; at < bytes.length; at += line.length) bytes.set(line, at);"
            "const r = onecid.convertLines(bytes, { mode: 'auto' });"
            "const hex = (b) => [...new Uint8Array(b)]"
            "  .map((x) => x.toString(16).padStart(2, '0')).join('');"
            "return [hex(await crypto.subtle.digest('SHA-256', r.output)), r.reports.length];",
            SAMPLE_GUID + "\n", count)
        self.assertEqual(got, [hashlib.sha256(expected[0]).hexdigest(), len(expected[1])])

    def test_text_api(self):
        text = f"ref={SAMPLE_GUID}; id={SAMPLE_INTERNAL}\r\nжж {UPPER}"
        for options in ({}, {"output": "mssql", "case": "upper"}, {"output": "guid"}):
            with self.subTest(**options):
                expected = run_onecid(text.encode(), {**options, "mode": "in-text"})[0].decode()
                self.assertEqual(self.js("return onecid.replaceInText(arguments[0], arguments[1])",
                                         text, options), expected)
        # Text goes into the core a piece of 2^20 UTF-16 units at a time: a character beyond
        # U+FFFF across that edge stays whole, and an unpaired surrogate is U+FFFD as in UTF-8.
        # (The driver takes no unpaired surrogate: the page puts them for <D800> and <DC00>.)
        for name, text, data in (
                ("pair on the edge", "x" * ((1 << 20) - 1) + "\U0001F600 " + SAMPLE_GUID, None),
                ("unpaired", f"<D800> {SAMPLE_GUID} <DC00>",
                 f"\ufffd {SAMPLE_GUID} \ufffd".encode())):
            for mode in ("in-text", "auto"):
                with self.subTest(name, mode=mode):
                    expected = run_onecid(data or text.encode(), {"mode": mode})
                    self.assertEqual(self.js(
                        "const text = arguments[0].replaceAll('<D800>', '\\ud800')"
                        " .replaceAll('<DC00>', '\\udc00');"
                        "const r = onecid.convertLines(text, { mode: arguments[1] });"
                        "return [r.output, r.reports];", text, mode),
                        [b.decode() for b in expected])
        self.assertEqual(self.js("return onecid.convertLines(arguments[0])", "x\n" + SAMPLE_GUID),
                         {"output": "x\n" + SAMPLE_INTERNAL,
                          "reports": "onecid: line 1: not a recognised identifier: x\n"})
        self.assertEqual(self.js("return [onecid.guidToInternalId(arguments[0]),"
                                 " onecid.internalIdToGuid(arguments[1])]",
                                 SAMPLE_GUID, SAMPLE_INTERNAL), [SAMPLE_INTERNAL, SAMPLE_GUID])
        for options, message in (({"mode": "sideways"}, "unknown mode 'sideways'"),
                                 ({"output": "hex"}, "unknown output 'hex'"),
                                 ({"mode": "to-guid", "output": "pg"}, "cannot be combined")):
            with self.subTest(**options):
                self.assertIn(message, self.js(
                    "try { onecid.convertLines('', arguments[0]); } catch (e) { return e.message; }",
                    options))

    def run_page(self, options, path=None, typed=None):
        """Converts as a person does: a file chosen or text typed, the options picked, Convert
        clicked; returns the result's bytes, the reports' bytes and what the page shows."""
        self.open()
        if path is not None:
            self.element("file").send_keys(path)
        else:
            self.element("input").send_keys(typed)
        Select(self.element("mode")).select_by_value(options["mode"])
        if self.element("output").is_enabled():
            Select(self.element("output")).select_by_value(options["output"])
        Select(self.element("case")).select_by_value(options["case"])
        self.element("convert").click()
        WebDriverWait(self.driver, 60).until(
            lambda d: self.element("status").text.startswith("Done"))
        # The result as the link downloads it; the reports as the page keeps them.
        with tempfile.TemporaryDirectory() as folder:
            self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                        {"behavior": "allow", "downloadPath": folder})
            self.element("download").click()
            saved = os.path.join(folder, "onecid-result.txt")
            WebDriverWait(self.driver, 60).until(lambda d: os.listdir(folder) == ["onecid-result.txt"])
            with open(saved, "rb") as f:
                output = f.read()
        reports = bytes(self.js_async(
            "const b = document.getElementById('download').reports;"
            "return Array.from(new Uint8Array(await b.arrayBuffer()));"))
        return output, reports, self.value("result"), self.element("reports").text

    def test_page_equals_onecid(self):
        data = self.corpora["shapes"][:4000] + self.corpora["log --mixed"][:20000]
        with tempfile.NamedTemporaryFile(suffix=".txt") as f:
            f.write(data)
            f.flush()
            for mode in MODES:
                options = {"mode": mode, "output": "mssql" if mode == "auto" else "other",
                           "case": "upper" if mode == "in-text" else "as-typed"}
                with self.subTest(**options):
                    output, reports, shown, listed = self.run_page(options, path=f.name)
                    self.assertSameBytes((output, reports), run_onecid(data, options))
                    # A text area shows every line end as LF; the download holds the bytes.
                    self.assertEqual(shown, output.decode(errors="replace").replace(
                        "\r\n", "\n").replace("\r", "\n"))
                    self.assertEqual(listed, reports.decode().rstrip("\n"))

    def test_typed_input(self):
        typed = f"{SAMPLE_GUID}\n{{{UPPER}}}\nжж\n\n{SAMPLE_INTERNAL}"
        options = {"mode": "auto", "output": "pg", "case": "lower"}
        output, reports, shown, listed = self.run_page(options, typed=typed)
        self.assertSameBytes((output, reports), run_onecid(typed.encode(), options))
        self.assertIn("line 3: not a recognised identifier: жж", listed)

    def test_info(self):
        ids = [SAMPLE_GUID, "e0e0e0e0-6a40-11e8-80c8-001e67a0b8fc", "{" + UPPER + "}",
               "0x" + SAMPLE_INTERNAL, "11e86a40e0e0e0e080c8001e67a0b8fc"]
        for identifier in ids:
            for letters in CASES:
                with self.subTest(identifier, case=letters):
                    self.open()
                    Select(self.element("case")).select_by_value(letters)
                    self.element("infoId").send_keys(identifier)
                    self.element("describe").click()
                    flags = {"as-typed": [], "upper": ["--upper"], "lower": ["--lower"]}[letters]
                    expected = subprocess.run([browser.args.onecid, "--info"] + flags + [identifier],
                                              check=True, stdout=subprocess.PIPE).stdout
                    self.assertEqual(self.element("description").text, expected.decode().rstrip("\n"))
        self.assertIsNone(self.js("return onecid.describe('not an id')"))


if __name__ == "__main__":
    browser.main()
