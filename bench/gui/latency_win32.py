#!/usr/bin/env python3
"""Latency benchmark of the Windows onecid-gui.exe's field holding megabytes, under Wine in a
private Xvfb with openbox, driven through the X server as a person would.

Usage: latency_win32.py [--mib N ...] [--rounds N] [--give-up SECONDS] ONECID_GUI_EXE [...]
  e.g. WINEPREFIX=$PWD/build/default/wine/prefix bench/gui/latency_win32.py \\
           build/default/windows-i686/src/app/onecid-gui.exe
The Wine prefix and its options come from the environment (WINEPREFIX, ...), as in the tests.

For each size (1 and 10 MiB by default) and program, the lower field gets the text pasted with
Ctrl+V; then, each round: Home, then End; a key typed at the end; Ctrl+A, then a click into the
field, which ends the selection. Each is timed from the input until the field's pixels change
(more columns than a blinking cursor covers), the field settled before the next; a change not
shown within --give-up seconds (15) counts as none. Printed per program and size: the medians in
milliseconds, and each program's ratios to the first one.
Needs wine, Xvfb, openbox, xdotool, xclip (scripts/setup.sh installs them).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache in the source tree
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', '..', 'tests', 'x11'))
import huge_paste  # noqa: E402
from huge_paste import Screen, settle, shown_after  # noqa: E402
from window_checks import EDT_GUID, centre, filled  # noqa: E402
from xsession import STEP_TIMEOUT, App, XSession, make_home, wait_until, wine_env  # noqa: E402

COLUMNS = ['paste ms', 'End ms', 'key ms', 'click ms']


def timed(screen, window, act):
    """The milliseconds until act() shows in the field, or None when it does not."""
    try:
        return shown_after(screen, window, EDT_GUID, act)
    except TimeoutError:
        return None


def one_run(session, screen, exe, text_file, rounds, results):
    with tempfile.TemporaryDirectory(prefix='onecid-home-') as home, \
            tempfile.TemporaryDirectory(prefix='onecid-cwd-') as cwd:
        make_home(home)
        app = App(session, exe, home, cwd, launcher=('wine',), extra_env=wine_env())
        try:
            window = app.window()
            session.settle(window)
            session.activate(window)
            # Wine takes the X input focus a moment after the window manager activates it.
            wait_until(lambda: session.run('xdotool', 'getwindowfocus').strip() == str(window),
                       STEP_TIMEOUT, 'the input focus')
            screen.move(window, *centre(EDT_GUID))
            screen.click()
            with open(text_file, 'rb') as f:
                subprocess.run(['xclip', '-i', '-selection', 'clipboard', '-t', 'UTF8_STRING'],
                               env=session.env, stdin=f, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, check=True)
            screen.keys('Control_L', 'a')
            settle(screen, window, EDT_GUID)
            results['paste ms'].append(timed(screen, window, lambda: screen.keys('Control_L', 'v')))
            for _ in range(rounds):
                settle(screen, window, EDT_GUID)
                screen.keys('Home')
                settle(screen, window, EDT_GUID)
                results['End ms'].append(timed(screen, window, lambda: screen.keys('End')))
                settle(screen, window, EDT_GUID)
                results['key ms'].append(timed(screen, window, lambda: screen.keys('x')))
                settle(screen, window, EDT_GUID)
                screen.keys('Control_L', 'a')
                settle(screen, window, EDT_GUID)
                results['click ms'].append(timed(screen, window, screen.click))
        finally:
            app.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--mib', type=float, nargs='+', default=[1, 10])
    parser.add_argument('--rounds', type=int, default=5)
    parser.add_argument('--give-up', type=float, default=15,
                        help='seconds after which a change not shown counts as none')
    parser.add_argument('programs', nargs='+')
    args = parser.parse_args()
    huge_paste.SHOW_TIMEOUT = args.give_up
    programs = [os.path.abspath(p) for p in args.programs]

    with XSession() as session:
        screen = Screen(session.env['DISPLAY'])
        for mib in args.mib:
            results = {p: {c: [] for c in COLUMNS} for p in programs}
            with tempfile.NamedTemporaryFile('w', suffix='.txt') as text_file:
                text_file.write(filled(int(mib * 1024 * 1024)))
                text_file.flush()
                for program in programs:
                    one_run(session, screen, program, text_file.name, args.rounds,
                            results[program])
            print(f'{mib:g} MiB in the field; medians of {args.rounds} rounds (paste: one)')
            print(f'{"program":<48}' + ''.join(f'{c:>12}' for c in COLUMNS))
            medians = {p: {c: median(v) for c, v in r.items()} for p, r in results.items()}
            for program in programs:
                name = os.path.relpath(program)[-48:]
                print(f'{name:<48}' + ''.join(f'{shown(medians[program][c]):>12}'
                                               for c in COLUMNS))
            for program in programs[1:]:
                name = os.path.relpath(program)[-36:] + ' / first'
                print(f'{name:<48}' + ''.join(
                    f'{shown(ratio(medians[program][c], medians[programs[0]][c])):>12}'
                    for c in COLUMNS))
    print(f'(none: not shown within {huge_paste.SHOW_TIMEOUT} s)')


def median(values):
    """The median, or None when a change was not shown in one round or more."""
    return None if None in values else statistics.median(values)


def ratio(value, yardstick):
    return None if value is None or not yardstick else value / yardstick


def shown(value):
    return 'none' if value is None else f'{value:.{3 if value < 10 else 1}f}'

if __name__ == '__main__':
    main()
