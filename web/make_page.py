#!/usr/bin/env python3
"""Writes onecid.html: the template with the style, the arrow images, the WebAssembly and the
scripts inline, and a Content-Security-Policy that allows exactly those scripts and nothing
that could make a request.

Usage: make_page.py TEMPLATE STYLE CORE_JS WASM ENGINE_JS PAGE_JS RESOURCES_DIR OUTPUT
"""
import base64
import hashlib
import sys


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"


def image(path):
    with open(path, "rb") as f:
        return "data:image/bmp;base64," + base64.b64encode(f.read()).decode()


def main():
    template, style, core, wasm, engine, page, resources, output = sys.argv[1:]
    style, core, engine, page = (read(p) for p in (style, core, engine, page))
    for name, text in (("core", core), ("engine", engine), ("page", page)):
        if "</script" in text.lower():
            sys.exit(f"make_page.py: the {name} script holds </script")
    with open(wasm, "rb") as f:
        wasm = base64.b64encode(f.read()).decode()

    def arrows(direction):
        scales = (("", "1x"), ("_125", "1.25x"), ("_150", "1.5x"), ("_200", "2x"))
        return (image(f"{resources}/arrow_{direction}.bmp"),
                ", ".join(f"{image(f'{resources}/arrow_{direction}{s}.bmp')} {x}" for s, x in scales))

    up, up_set = arrows("up")
    down, down_set = arrows("down")
    # The worker is a blob: of the page's own scripts; the WebAssembly is compiled from bytes the
    # page holds ('wasm-unsafe-eval' allows that and no eval of text).
    csp = "; ".join((
        "default-src 'none'",
        f"script-src {digest(core)} {digest(engine)} {digest(page)} 'wasm-unsafe-eval'",
        "worker-src blob:",
        f"style-src {digest(style)}",
        "img-src data:",
        "base-uri 'none'",
        "form-action 'none'",
    ))
    html = read(template)
    for key, value in (("@CSP@", csp), ("@STYLE@", style), ("@ARROW_UP_SET@", up_set),
                       ("@ARROW_UP@", up), ("@ARROW_DOWN_SET@", down_set),
                       ("@ARROW_DOWN@", down), ("@WASM@", wasm), ("@CORE@", core),
                       ("@ENGINE@", engine), ("@PAGE@", page)):
        if html.count(key) != 1:
            sys.exit(f"make_page.py: {key} must be in the template once")
        html = html.replace(key, value)
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write(html)


if __name__ == "__main__":
    main()
