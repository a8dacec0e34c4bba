#!/usr/bin/env python3
"""Starts onecid-gui.exe under Wine in a private X server, waits for its window, closes it and
expects exit status 0: the smoke test of a packaged copy (check_gui_wine.py tests the window).

Usage: start_gui_wine.py ONECID_GUI_EXE   (the Wine prefix and options from the environment)
"""
import os
import shutil
import struct
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import (CAPTION, App, XSession, ere_escape, make_home,  # noqa: E402
                      wait_for_wine_desktop_end)


def loader(exe):
    """Wine's loader for the program's processor: Debian's wine is the 32-bit one, which hands a
    64-bit program on through start.exe, a hop that now and then fails; wine64 runs it directly."""
    with open(exe, 'rb') as f:
        data = f.read(4096)
    machine = struct.unpack_from('<H', data, struct.unpack_from('<I', data, 0x3C)[0] + 4)[0]
    if machine == 0x8664:
        return shutil.which('wine64', path=os.environ.get('PATH', '') + ':/usr/lib/wine') or 'wine'
    return 'wine'


def main():
    exe = os.path.abspath(sys.argv[1])
    wine_env = {k: v for k, v in os.environ.items() if k.startswith('WINE')}
    wait_for_wine_desktop_end()
    with XSession() as session, tempfile.TemporaryDirectory(prefix='onecid-home-') as home:
        make_home(home)
        app = App(session, exe, home, home, launcher=(loader(exe),), extra_env=wine_env)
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
