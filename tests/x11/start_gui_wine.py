#!/usr/bin/env python3
"""Starts onecid-gui.exe under Wine in a private X server, waits for its window, closes it and
expects exit status 0: the smoke test of a packaged copy (check_gui_wine.py tests the window).

Usage: start_gui_wine.py WINE ONECID_GUI_EXE   (WINE: the flavour's loader; the Wine prefix and
options from the environment)
"""
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import (CAPTION, App, XSession, ere_escape, make_home,  # noqa: E402
                      wait_for_wine_desktop_end, wine_env)


def main():
    wine, exe = sys.argv[1], os.path.abspath(sys.argv[2])
    wait_for_wine_desktop_end()
    with XSession() as session, tempfile.TemporaryDirectory(prefix='onecid-home-') as home:
        make_home(home)
        app = App(session, exe, home, home, launcher=(wine,), extra_env=wine_env())
        try:
            window = session.window('--name', '^' + ere_escape(CAPTION) + '$')
            session.activate(window)
            session.key('alt+F4')
            status, errors = app.wait()
        finally:
            app.kill()
    if status != 0 or errors:
        print(f'FAIL: {exe}: exit status {status}, stderr {errors!r}')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
