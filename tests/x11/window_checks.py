"""What the real-process tests of both windows share: the controls' places, the way a person uses
the window through the X server, and the checks that hold for the Qt and the Win32 front-end alike.
"""
import os
import tempfile
import traceback

from xsession import XSession, make_home, retrying

SAMPLE_GUID = 'a8370030-4881-94cd-11d9-f4f79f2cc0e1'
SAMPLE_ID = '11d9f4f79f2cc0e194cd4881a8370030'

# Controls by their place in the client area: (left, top, width, height).
LABEL1 = (8, 16, 54, 18)
LABEL2 = (8, 48, 37, 18)
EDT_GUIDX = (80, 16, 504, 23)
EDT_GUID = (80, 48, 504, 23)
BTN1 = (592, 48, 27, 25)  # up arrow of the GUID row
BTN2 = (592, 16, 27, 25)  # down arrow of the identifier row

# Pastes with a line break (CR LF) at the start, in the middle and at the end, and what the up
# arrow makes of them: a field keeps each whole, and the conversion cuts it by position, as
# pasted (groups at 19, 24, 14, 9 and 0, whatever the characters there).
LINE_BREAK_PASTES = [
    ('\r\n' + SAMPLE_GUID, 'd-119-f4f79f2cc01-940-48\r\na83700'),
    (SAMPLE_GUID[:18] + '\r\n' + SAMPLE_GUID[18:], '\n-119-f4f79f2cc094cd4881a8370030'),
    (SAMPLE_GUID + '\r\n', SAMPLE_ID),
]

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
    """The converter window of one running copy, driven through the X server. A field is read
    by selecting its text with select_keys and copying it into the clipboard (as target)."""

    def __init__(self, session, app, select_keys=('ctrl+a',), target=None):
        self.session, self.app = session, app
        self.select_keys, self.target = select_keys, target
        self.id = app.window()
        session.settle(self.id)

    def click(self, control):
        self.session.activate(self.id)
        self.session.click(self.id, *centre(control))

    def read(self, field):
        """The whole text of a field, as copying it to the clipboard gives it."""
        self.click(field)
        return self.session.clipboard_after(*self.select_keys, 'ctrl+c', target=self.target)

    def enter(self, field, text):
        """Replaces the text of a field by typing over the whole of it (Ctrl+A selects it)."""
        self.click(field)
        self.session.key('ctrl+a')
        if text:
            self.session.type(text)
        else:
            self.session.key('Delete')

    def paste(self, field, text):
        """Replaces the text of a field by pasting text over the whole of it."""
        self.click(field)
        self.session.key('ctrl+a')
        self.session.paste(text)

    def close(self):
        """Closes the window with the window manager's Alt+F4; returns the exit status."""
        self.session.activate(self.id)
        self.session.key('alt+F4')
        status, errors = self.app.wait()
        check(f'{self.id:#x} messages on stderr', errors, '')
        return status


def filled(size):
    """size characters of sample GUIDs separated by blanks, as a careless copy of a log gives."""
    unit = SAMPLE_GUID + ' '
    return (unit * (size // len(unit) + 1))[:size]


def check_converts_both_ways(window):
    """The up arrow converts the sample GUID and leaves it be; a typed identifier in upper case
    converts down, its case kept."""
    window.click(BTN1)
    check('upper field after the up arrow', window.read(EDT_GUIDX), SAMPLE_ID)
    check('lower field after the up arrow', window.read(EDT_GUID), SAMPLE_GUID)
    window.enter(EDT_GUIDX, SAMPLE_ID.upper())
    window.click(BTN2)
    check('lower field after typing in upper case', window.read(EDT_GUID), SAMPLE_GUID.upper())


def check_actions(session, window):
    """What the window manager offers for the window: minimise and close, no maximise or resize."""
    actions = set(session.run('xprop', '-id', str(window.id), '_NET_WM_ALLOWED_ACTIONS')
                  .split('=', 1)[-1].replace(',', ' ').split())
    offered = {a: f'_NET_WM_ACTION_{a}' in actions
               for a in ('MINIMIZE', 'CLOSE', 'MAXIMIZE_HORZ', 'MAXIMIZE_VERT', 'RESIZE')}
    check('actions offered', offered, {'MINIMIZE': True, 'CLOSE': True, 'MAXIMIZE_HORZ': False,
                                       'MAXIMIZE_VERT': False, 'RESIZE': False})


def two_copies(session, start, window):
    """Two copies side by side, in the same home and folder, each converting on its own.
    start() starts one copy; window(app) gives its Window."""
    apps = [start() for _ in range(2)]
    try:
        first, second = (window(app) for app in apps)
        check('two windows', first.id != second.id, True)
        # Both open at the same place: move the second below the first, as a person would drag it.
        frame = retrying(lambda: session.frame(second.id))
        session.run('xdotool', 'windowmove', '--sync', str(frame), '303', '400')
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


def run_cases(screen=None, **cases):
    """Runs each named case(session, home, cwd) in one X session (of the given screen size, or
    the default one), each in a fresh home and working folder; prints the failures and returns
    the exit status."""
    with XSession(*([screen] if screen else [])) as session:
        for name, case in cases.items():
            with tempfile.TemporaryDirectory(prefix='onecid-home-') as home, \
                    tempfile.TemporaryDirectory(prefix='onecid-cwd-') as cwd:
                make_home(home)
                try:
                    case(session, home, cwd)
                except Exception:  # one broken case should not hide the other's results
                    failures.append(f'{name}: {traceback.format_exc()}')
    for message in failures:
        print('FAIL:', message)
    return 1 if failures else 0
