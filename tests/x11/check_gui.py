#!/usr/bin/env python3
"""Runs the real onecid-gui in a private X server and uses it as a person would.

Usage: check_gui.py PATH_TO_ONECID_GUI
Needs Xvfb, openbox, xdotool, xclip and xwininfo (scripts/setup.sh installs them).
"""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import STEP_TIMEOUT, App, XSession, make_home  # noqa: E402

SAMPLE_GUID = 'a8370030-4881-94cd-11d9-f4f79f2cc0e1'
SAMPLE_ID = '11d9f4f79f2cc0e194cd4881a8370030'

# Controls by their place in the client area: (left, top, width, height).
EDT_GUIDX = (80, 16, 504, 23)
EDT_GUID = (80, 48, 504, 23)
BTN1 = (592, 48, 27, 25)  # up arrow of the GUID row
BTN2 = (592, 16, 27, 25)  # down arrow of the identifier row

failures = []


def check(name, got, wanted):
    if got != wanted:
        failures.append(f'{name}: got {got!r}, wanted {wanted!r}')


def centre(control):
    left, top, width, height = control
    return left + width // 2, top + height // 2


def files_under(*folders):
    return {os.path.join(root, name)
            for folder in folders for root, dirs, files in os.walk(folder) for name in dirs + files}


class Window:
    """The converter window of one running copy, driven through the X server."""

    def __init__(self, session, app):
        self.session, self.app = session, app
        self.id = app.window()

    def click(self, control):
        self.session.activate(self.id)
        self.session.click(self.id, *centre(control))

    def read(self, field):
        """The whole text of a field, as copying it to the clipboard gives it."""
        self.click(field)
        return self.session.clipboard_after('ctrl+a', 'ctrl+c')

    def enter(self, field, text):
        """Replaces the text of a field by typing."""
        self.click(field)
        self.session.key('ctrl+a')
        self.session.type(text)

    def close(self):
        """Closes the window with the window manager's Alt+F4; returns the exit status."""
        self.session.activate(self.id)
        self.session.key('alt+F4')
        status, errors = self.app.wait()
        check(f'{self.id:#x} messages on stderr', errors, '')
        return status


def check_placement(session, window):
    frame = session.info(session.frame(window.id))
    client = session.info(window.id)
    check('frame position',
          (int(frame['Absolute upper-left X']), int(frame['Absolute upper-left Y'])), (303, 147))
    check('client area', (int(client['Width']), int(client['Height'])), (624, 94))
    # What the window manager offers for the window: minimise and close, but no maximise or resize.
    actions = set(session.run('xprop', '-id', str(window.id), '_NET_WM_ALLOWED_ACTIONS')
                  .split('=', 1)[-1].replace(',', ' ').split())
    offered = {a: f'_NET_WM_ACTION_{a}' in actions
               for a in ('MINIMIZE', 'CLOSE', 'MAXIMIZE_HORZ', 'MAXIMIZE_VERT', 'RESIZE')}
    check('actions offered', offered, {'MINIMIZE': True, 'CLOSE': True, 'MAXIMIZE_HORZ': False,
                                       'MAXIMIZE_VERT': False, 'RESIZE': False})


def one_copy(session, exe, home, cwd):
    """Shown in place, converts both ways, closes with status 0 and leaves no file behind."""
    before = files_under(home, cwd)
    app = App(session, exe, home, cwd)
    try:
        window = Window(session, app)
        check_placement(session, window)
        window.click(BTN1)
        check('upper field after the up arrow', window.read(EDT_GUIDX), SAMPLE_ID)
        check('lower field after the up arrow', window.read(EDT_GUID), SAMPLE_GUID)
        window.enter(EDT_GUIDX, SAMPLE_ID.upper())
        window.click(BTN2)
        check('lower field after typing in upper case', window.read(EDT_GUID), SAMPLE_GUID.upper())
        check('exit status', window.close(), 0)
    finally:
        app.kill()
    check('files left in home or working folder', sorted(files_under(home, cwd) - before), [])


def two_copies(session, exe, home, cwd):
    """Two copies side by side, in the same home and folder, each converting on its own."""
    apps = [App(session, exe, home, cwd) for _ in range(2)]
    try:
        first, second = (Window(session, app) for app in apps)
        check('two windows', first.id != second.id, True)
        # Both open at the same place: move the second below the first, as a person would drag it.
        session.run('xdotool', 'windowmove', '--sync', str(session.frame(second.id)), '303', '400')
        first.click(BTN2)
        second.click(BTN1)
        check('first copy, lower field after the down arrow on empty', first.read(EDT_GUID), '----')
        check('second copy, upper field after the up arrow', second.read(EDT_GUIDX), SAMPLE_ID)
        check('second copy, lower field untouched', second.read(EDT_GUID), SAMPLE_GUID)
        check('first copy exit status', first.close(), 0)
        check('second copy exit status', second.close(), 0)
    finally:
        for app in apps:
            app.kill()


def huge_paste(session, exe, home, cwd):
    """10 MiB pasted with Ctrl+V is kept whole, converts, and leaves the window answering."""
    unit = SAMPLE_GUID + ' '
    text = (unit * (10 * 1024 * 1024 // len(unit) + 1))[:10 * 1024 * 1024]
    app = App(session, exe, home, cwd)
    try:
        window = Window(session, app)
        # xclip serves the text from the background until the program takes the clipboard.
        subprocess.run(['xclip', '-i', '-selection', 'clipboard'], env=session.env,
                       input=text.encode(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True, timeout=STEP_TIMEOUT)
        window.click(EDT_GUID)
        session.key('ctrl+a', 'ctrl+v')
        window.click(BTN1)
        check('upper field after the up arrow on 10 MiB', window.read(EDT_GUIDX), SAMPLE_ID)
        pasted = window.read(EDT_GUID)
        check('10 MiB paste kept whole', (len(pasted), pasted == text), (len(text), True))
        window.enter(EDT_GUIDX, SAMPLE_ID.upper())
        window.click(BTN2)  # replaces the huge text
        check('lower field after the down arrow', window.read(EDT_GUID), SAMPLE_GUID.upper())
        check('exit status', window.close(), 0)
    finally:
        app.kill()


def main():
    exe = os.path.abspath(sys.argv[1])
    with XSession() as session:
        for case in (one_copy, two_copies, huge_paste):
            with tempfile.TemporaryDirectory(prefix='onecid-home-') as home, \
                    tempfile.TemporaryDirectory(prefix='onecid-cwd-') as cwd:
                make_home(home)
                try:
                    case(session, exe, home, cwd)
                except Exception as error:  # one broken case should not hide the other's results
                    failures.append(f'{case.__name__}: {error!r}')
    for message in failures:
        print('FAIL:', message)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
