#!/usr/bin/env python3
"""Runs the real onecid-gui in a private X server and uses it as a person would.

Usage: check_gui.py PATH_TO_ONECID_GUI
Needs Xvfb, openbox, xdotool, xclip and xwininfo (scripts/setup.sh installs them).
"""
import os
import sys

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_checks import (BTN1, BTN2, EDT_GUID, EDT_GUIDX, LINE_BREAK_PASTES,  # noqa: E402
                           SAMPLE_GUID, SAMPLE_ID, Window, check, check_actions,
                           check_converts_both_ways, files_under, filled, run_cases,
                           two_copies)
from xsession import App, retrying  # noqa: E402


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


def main():
    exe = os.path.abspath(sys.argv[1])

    return run_cases(
        one_copy=lambda session, home, cwd: one_copy(session, exe, home, cwd),
        two_copies=lambda session, home, cwd: two_copies(
            session, lambda: App(session, exe, home, cwd), lambda app: Window(session, app)),
        huge_paste=lambda session, home, cwd: huge_paste(session, exe, home, cwd),
        line_breaks=lambda session, home, cwd: line_breaks(session, exe, home, cwd))


if __name__ == '__main__':
    sys.exit(main())
