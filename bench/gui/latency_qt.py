#!/usr/bin/env python3
"""Latency benchmark of the Qt window's fields when they hold megabytes: onecid-gui in a private
Xvfb with openbox, driven through XTest and read from the screen as huge_paste.py does.

Usage: latency_qt.py [--mib N,N...] [--rounds N] ONECID_GUI [ONECID_GUI...]
  e.g. bench/gui/latency_qt.py build/before/onecid-gui build/default/src/app/onecid-gui

For each size (1 and 10 MiB by default) each program is started once, its lower field gets a text
of that size (GUIDs and blanks) pasted over the sample, and then, each round, with the field
focused: a key typed at the end of the text and BackSpace that takes it away; Ctrl+V of a GUID
there; Home, End; and, with the whole text selected, a click in the middle of the field, which
takes the selection away. Each time runs from the key or click sent, to a program left idle by
the step before, until the field's pixels change (a blinking cursor alone does not count).
Printed: the medians per program and size, in ms, then each program's ratios to the first one.
Needs Xvfb, openbox, xdotool, xclip (scripts/setup.sh installs them).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests',
                                'x11'))
from huge_paste import Screen, cpu_seconds, settle, shown_after  # noqa: E402
from window_checks import EDT_GUID, SAMPLE_GUID, centre, filled  # noqa: E402
from xsession import App, XSession, make_home  # noqa: E402

ACTIONS = ['key', 'BackSpace', 'paste GUID', 'Home', 'End', 'click']


def to_clipboard(session, data):
    subprocess.run(['xclip', '-i', '-selection', 'clipboard'], env=session.env, input=data,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def idle(pid, quiet=0.3):
    """Waits until the process has used no processor time for `quiet` seconds: work left over
    from the step before (copying a selection of megabytes, say) is not counted in the next."""
    used, since = cpu_seconds(pid), time.monotonic()
    while time.monotonic() - since < quiet:
        time.sleep(0.05)
        if (now := cpu_seconds(pid)) != used:
            used, since = now, time.monotonic()


def one_size(session, screen, exe, text, rounds, results):
    with tempfile.TemporaryDirectory(prefix='onecid-home-') as home, \
            tempfile.TemporaryDirectory(prefix='onecid-cwd-') as cwd:
        make_home(home)
        app = App(session, exe, home, cwd)
        try:
            window = app.window()
            session.activate(window)
            screen.move(window, *centre(EDT_GUID))
            screen.click()
            to_clipboard(session, text.encode())
            screen.keys('Control_L', 'a')
            screen.keys('Control_L', 'v')
            settle(screen, window, EDT_GUID, quiet=1)

            def timed(action, act):
                settle(screen, window, EDT_GUID)
                idle(app.process.pid)
                results[action].append(shown_after(screen, window, EDT_GUID, act))

            for _ in range(rounds):
                timed('key', lambda: screen.keys('x'))
                timed('BackSpace', lambda: screen.keys('BackSpace'))
                to_clipboard(session, SAMPLE_GUID.encode())
                timed('paste GUID', lambda: screen.keys('Control_L', 'v'))
                timed('Home', lambda: screen.keys('Home'))
                timed('End', lambda: screen.keys('End'))
                # The GUID goes again, so that every round starts from the same text.
                for _ in SAMPLE_GUID:
                    screen.keys('BackSpace')
                screen.keys('Control_L', 'a')
                timed('click', screen.click)
                screen.keys('End')
        finally:
            app.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--mib', default='1,10')
    parser.add_argument('--rounds', type=int, default=7)
    parser.add_argument('programs', nargs='+')
    args = parser.parse_args()
    programs = [os.path.abspath(p) for p in args.programs]
    sizes = [float(m) for m in args.mib.split(',')]

    results = {(p, m): {a: [] for a in ACTIONS} for p in programs for m in sizes}
    with XSession() as session:
        screen = Screen(session.env['DISPLAY'])
        for mib in sizes:
            text = filled(int(mib * 1024 * 1024))
            for program in programs:
                one_size(session, screen, program, text, args.rounds, results[program, mib])

    print(f'medians of {args.rounds} rounds, ms from the key or click to the field changed')
    print(f'{"program":<40}{"MiB":>6}' + ''.join(f'{a:>12}' for a in ACTIONS))
    medians = {k: {a: statistics.median(v) for a, v in r.items()} for k, r in results.items()}
    for mib in sizes:
        for program in programs:
            name = os.path.relpath(program)[-40:]
            print(f'{name:<40}{mib:>6g}'
                  + ''.join(f'{medians[program, mib][a]:>12.1f}' for a in ACTIONS))
        for program in programs[1:]:
            name = os.path.relpath(program)[-32:] + ' / first'
            print(f'{name:<40}{mib:>6g}' + ''.join(
                f'{medians[program, mib][a] / medians[programs[0], mib][a]:>12.3f}'
                for a in ACTIONS))


if __name__ == '__main__':
    main()
