#!/usr/bin/env python3
"""Runs the real onecid-gui in a private X server and uses it as a person would.

Usage: check_gui.py PATH_TO_ONECID_GUI
Needs Xvfb, openbox, xdotool, xclip, xwininfo and ImageMagick's import (scripts/setup.sh installs
them).
"""
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_checks import (BTN1, BTN2, EDT_GUID, EDT_GUIDX, LINE_BREAK_PASTES,  # noqa: E402
                           SAMPLE_GUID, SAMPLE_ID, Window, check, check_actions,
                           check_converts_both_ways, files_under, filled, run_cases,
                           two_copies)
from xsession import STEP_TIMEOUT, App, retrying  # noqa: E402

CLIENT_SIZE = (624, 94)


def check_placement(session, window):
    frame, client = retrying(lambda: (session.info(session.frame(window.id)),
                                      session.info(window.id)))
    check('frame position',
          (int(frame['Absolute upper-left X']), int(frame['Absolute upper-left Y'])), (303, 147))
    check('client area', (int(client['Width']), int(client['Height'])), (624, 94))
    check_actions(session, window)


def one_copy(session, exe, home, cwd):
    """Shown in place, converts both ways, closes with status 0 and leaves no file behind."""
    before = files_under(home, cwd)
    app = App(session, exe, home, cwd)
    try:
        window = Window(session, app)
        check_placement(session, window)
        check_converts_both_ways(window)
        check('exit status', window.close(), 0)
    finally:
        app.kill()
    check('files left in home or working folder', sorted(files_under(home, cwd) - before), [])


def huge_paste(session, exe, home, cwd):
    """10 MiB pasted with Ctrl+V is kept whole, converts, and leaves the window answering."""
    text = filled(10 * 1024 * 1024)
    app = App(session, exe, home, cwd)
    try:
        window = Window(session, app)
        window.paste(EDT_GUID, text)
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


def line_breaks(session, exe, home, cwd):
    """A paste with line breaks is kept whole, and the up arrow converts it as pasted."""
    app = App(session, exe, home, cwd)
    try:
        window = Window(session, app)
        for text, converted in LINE_BREAK_PASTES:
            window.paste(EDT_GUID, text)
            check(f'{text!r} pasted', window.read(EDT_GUID), text)
            window.click(BTN1)
            check(f'{text!r} converted', window.read(EDT_GUIDX), converted)
        check('exit status', window.close(), 0)
    finally:
        app.kill()


def inked_columns(session, window, field):
    """The columns inside a field (its frame left out) that hold dark pixels, as the screen shows
    them once the window is painted (two screenshots in a row the same)."""
    width, height = CLIENT_SIZE

    def shot():
        data = subprocess.run(['import', '-window', str(window.id), '-depth', '8', 'gray:-'],
                              env=session.env, capture_output=True, check=True,
                              timeout=STEP_TIMEOUT).stdout
        if len(data) != width * height:
            raise RuntimeError(f'screenshot of {len(data)} bytes for {width}x{height}')
        return data

    shots = [shot()]
    while len(shots) < 2 or shots[-1] != shots[-2]:
        if len(shots) > 50:
            raise TimeoutError('the window keeps changing')
        time.sleep(0.1)
        shots.append(shot())
    left, top, w, h = field
    return [x for x in range(left + 3, left + w - 3)
            if any(shots[-1][y * width + x] < 128 for y in range(top + 3, top + h - 3))]


def caret_shown(session, exe, home, cwd):
    """After a long text, a text with a line break and an arrow, a pasted text of 12 303
    characters is shown around the cursor: as pasted, after End and after Home, the lower field
    paints what the upper one, QLineEdit's own paint, shows of the same stretch."""
    last = 'f' * 12000 + ' ' * 300 + 'END'
    app = App(session, exe, home, cwd)
    try:
        window = Window(session, app)
        window.paste(EDT_GUID, filled(150_000))
        window.paste(EDT_GUID, LINE_BREAK_PASTES[0][0])
        window.click(BTN1)
        window.paste(EDT_GUID, last)
        for keys, at_end in (((), True), (('End',), True), (('Home',), False),
                             (('Home', 'End'), True)):
            if keys:
                # Back into the lower field from the down arrow, the cursor left where it was.
                session.key('shift+Tab', 'shift+Tab', *keys)
            stretch = last[-303:] if at_end else last[:303]
            window.paste(EDT_GUIDX, stretch)
            session.key('End' if at_end else 'Home', 'shift+Tab')  # no cursor in either field
            shown = inked_columns(session, window, EDT_GUID)
            wanted = inked_columns(session, window, EDT_GUIDX)
            name = f'lower field {"after " + ", ".join(keys) if keys else "as pasted"}'
            check(f'{name}: text painted', bool(shown), True)
            # Laid out from another character than QLineEdit's line, glyphs may sit a pixel apart.
            check(f'{name}: ink at {shown[:1]}..{shown[-1:]}, the upper field\'s at '
                  f'{wanted[:1]}..{wanted[-1:]}',
                  bool(shown and wanted) and abs(shown[0] - wanted[0]) <= 1
                  and abs(shown[-1] - wanted[-1]) <= 1, True)
        check('lower field holds the last paste', window.read(EDT_GUID), last)
        check('exit status', window.close(), 0)
    finally:
        app.kill()


def main():
    exe = os.path.abspath(sys.argv[1])

    return run_cases(
        one_copy=lambda session, home, cwd: one_copy(session, exe, home, cwd),
        two_copies=lambda session, home, cwd: two_copies(
            session, lambda: App(session, exe, home, cwd), lambda app: Window(session, app)),
        huge_paste=lambda session, home, cwd: huge_paste(session, exe, home, cwd),
        line_breaks=lambda session, home, cwd: line_breaks(session, exe, home, cwd),
        caret_shown=lambda session, home, cwd: caret_shown(session, exe, home, cwd))


if __name__ == '__main__':
    sys.exit(main())
