#!/usr/bin/env python3
"""Takes docs/window.png: the converter window, with its frame, after a click on the up arrow.

Usage: docs/screenshot.py PATH_TO_ONECID_GUI [OUTPUT_PNG]
       docs/screenshot.py --wine PATH_TO_ONECID_GUI_EXE [OUTPUT_PNG]   (docs/window-win32.png)
       docs/screenshot.py --wine --dpi 144 PATH_TO_ONECID_GUI_EXE [OUTPUT_PNG]
                                                              (docs/window-win32-150.png)
Runs in a private Xvfb with openbox (tests/x11/xsession.py); needs ImageMagick's import. With
--wine the Windows program runs under Wine, in the prefix that WINEPREFIX names; --dpi sets that
prefix's display dpi first (HKCU\\Control Panel\\Desktop\\LogPixels: 144 is 150 %)
for the shot, and back to 96 after it.
"""
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.join(here, '..', 'tests', 'x11'))
from xsession import App, XSession, make_home, wine_env  # noqa: E402

BTN1_CENTRE = (605, 60)  # the up arrow of the GUID row, in the client area


def main():
    args = sys.argv[1:]
    wine = args[:1] == ['--wine']
    args = args[1:] if wine else args
    dpi = 96
    if wine and args[:1] == ['--dpi']:
        dpi, args = int(args[1]), args[2:]
    exe = os.path.abspath(args[0])
    default = (f'window-win32-{dpi * 100 // 96}.png' if dpi != 96 else 'window-win32.png') \
        if wine else 'window.png'
    out = os.path.abspath(args[1] if len(args) > 1 else os.path.join(here, default))
    launcher = ('wine',) if wine else ()
    if dpi != 96:
        set_dpi(dpi)
    try:
        shoot(exe, out, launcher, wine, dpi)
    finally:
        if dpi != 96:
            set_dpi(96)


def set_dpi(dpi):
    subprocess.run(['wine', 'reg', 'add', r'HKCU\Control Panel\Desktop', '/v', 'LogPixels',
                    '/t', 'REG_DWORD', '/d', str(dpi), '/f'], check=True, capture_output=True)


def shoot(exe, out, launcher, wine, dpi):
    # Room for the window at any scale.
    with XSession('2560x1600x24') as session, tempfile.TemporaryDirectory() as home:
        make_home(home)
        app = App(session, exe, home, home, launcher=launcher, extra_env=wine_env() if wine else {})
        try:
            window = app.window()
            session.activate(window)
            # Both fields filled, and the focus on a button rather than a blinking text cursor.
            session.click(window, *((c * dpi + 48) // 96 for c in BTN1_CENTRE))
            session.run('xdotool', 'mousemove', '0', '0')
            frame = str(session.frame(window))

            def capture():
                # No time stamps in the file, so that the same window gives the same bytes.
                return subprocess.run(['import', '-window', frame, '-define',
                                       'png:exclude-chunks=date,time', '-strip', 'png:-'],
                                      env=session.env, check=True, capture_output=True,
                                      timeout=60).stdout

            # The window is repainted after the click at its own pace: take it once it is still.
            shots = [capture()]
            while len(shots) < 20 and (len(shots) < 2 or shots[-1] != shots[-2]):
                time.sleep(0.1)
                shots.append(capture())
            with open(out, 'wb') as f:
                f.write(shots[-1])
            session.activate(window)
            session.key('alt+F4')
            app.wait()
        finally:
            app.kill()


if __name__ == '__main__':
    main()
