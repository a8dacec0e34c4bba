#!/usr/bin/env python3
"""Checks what the zip's README.txt says against the programs of the zip, run under Wine: its
table of exit statuses against the statuses onecid.exe gives in each case it names, and its lines
on the window's arrows against the window itself (which way each arrow points on the screen, the
field it is beside, and what clicking it converts).

Usage: check_readme_windows.py README_TXT WINE ONECID_EXE ONECID_GUI_EXE
(WINE: the flavour's loader; the Wine prefix and options from the environment)
"""
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'x11'))
from check_gui_wine import WineWindow, arrow_points_up, settled  # noqa: E402
from window_checks import (BTN1, BTN2, EDT_GUID, EDT_GUIDX, SAMPLE_GUID, SAMPLE_ID,  # noqa: E402
                           check, failures)
from xsession import (STEP_TIMEOUT, App, XSession, make_home,  # noqa: E402
                      wait_for_wine_desktop_end, wine_env)

FORMS = {'GUID': SAMPLE_GUID, 'internal identifier': SAMPLE_ID}
FIELDS = {'upper': EDT_GUIDX, 'lower': EDT_GUID}


def section(readme, title):
    """The lines of README.txt's section under title (its underline left out)."""
    lines = readme.splitlines()
    start = lines.index(title) + 2
    end = next((i - 1 for i in range(start + 1, len(lines))
                if set(lines[i]) == {'-'} and lines[i - 1]), len(lines))
    return lines[start:end]


def status_rows(lines):
    """{description: status} of the table's rows ("    N     text", continued further in)."""
    rows, last = {}, None
    for line in lines:
        if row := re.match(r'    (\d+) {2,}(\S.*)', line):
            last = row.group(2)
            rows[last] = int(row.group(1))
        elif last and re.match(r' {6,}\S', line):
            rows[last + ' ' + line.strip()] = rows.pop(last)
            last += ' ' + line.strip()
        else:
            last = None
    return rows


def status(wine, exe, *args, stdout=subprocess.DEVNULL):
    return subprocess.run([wine, exe, *args], stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.DEVNULL, timeout=STEP_TIMEOUT).returncode


def status_after_reader_ends(wine, exe):
    """The status when the reader of the output ends before the input does."""
    reader, writer = os.pipe()
    process = subprocess.Popen([wine, exe], stdin=subprocess.PIPE, stdout=writer,
                               stderr=subprocess.DEVNULL)
    os.close(writer)
    os.close(reader)  # the reader is gone before the first line is written
    try:
        process.stdin.write((SAMPLE_GUID + '\r\n').encode() * 100_000)
        process.stdin.close()
    except BrokenPipeError:
        pass
    return process.wait(STEP_TIMEOUT)


def check_statuses(readme, wine, exe):
    """Each row of the table names a case; onecid.exe gives that row's status in it."""
    rows = status_rows(section(readme, 'Errors and exit status'))
    with open(os.devnull, 'w') as null, open('/dev/full', 'w') as full:
        cases = {
            'every input was converted': lambda: status(wine, exe, SAMPLE_GUID, stdout=null),
            'some input was reported': lambda: status(wine, exe, 'nonsense', stdout=null),
            'a usage error': lambda: status(wine, exe, '--no-such-option', stdout=null),
            'output that could not be read or written': lambda: status(wine, exe, SAMPLE_GUID,
                                                                       stdout=full),
            'the program reading the output ended first': lambda: status_after_reader_ends(wine,
                                                                                           exe),
        }
        covered = set()
        for words, run in cases.items():
            row = [text for text in rows if words in text]
            check(f'README.txt: status rows naming {words!r}', len(row), 1)
            if len(row) == 1:
                covered.add(row[0])
                check(f'status when {words} (README.txt: {rows[row[0]]})', run(), rows[row[0]])
    check('README.txt: status rows no case checks', sorted(set(rows) - covered), [])
    return len(rows)


def arrow_lines(readme):
    """(way, field, from form, to form) of each line on the arrows."""
    return re.findall(r'^    (down|up) arrow \(beside the (upper|lower) field\) +(.+?) -> (.+)$',
                      readme, re.M)


def check_arrows(readme, wine, gui):
    """Each arrow line: the button beside that field points that way and converts that field's
    form into the other field's."""
    lines = arrow_lines(readme)
    check('README.txt: one arrow line for each field', sorted(f for _, f, _, _ in lines),
          ['lower', 'upper'])
    wait_for_wine_desktop_end()
    with XSession() as session, tempfile.TemporaryDirectory(prefix='onecid-home-') as home:
        make_home(home)
        app = App(session, gui, home, home, launcher=(wine,), extra_env=wine_env())
        try:
            window = WineWindow(session, app)
            pixels = settled(session, window)
            for way, field, source, target in lines:
                here, there = FIELDS[field], FIELDS['lower' if field == 'upper' else 'upper']
                # The button of a row is the one level with its field.
                button, = (b for b in (BTN1, BTN2) if b[1] == here[1])
                name = f'README.txt: {way} arrow beside the {field} field'
                check(f'{name}: points {way}', arrow_points_up(pixels, button), way == 'up')
                check(f'{name}: converts a known form', source in FORMS and target in FORMS,
                      True)
                window.enter(here, FORMS.get(source, source))
                window.enter(there, '')
                window.click(button)
                check(f'{name}: converts {source} -> {target}', window.read(there),
                      FORMS.get(target, target))
            window.session.activate(window.id)
            window.session.key('alt+F4')
            check('onecid-gui.exe exit status', app.wait()[0], 0)
        finally:
            app.kill()
    return len(lines)


def main():
    readme_path, wine, exe, gui = sys.argv[1:5]
    with open(readme_path, newline='') as f:
        readme = f.read().replace('\r\n', '\n')
    statuses = check_statuses(readme, wine, os.path.abspath(exe))
    arrows = check_arrows(readme, wine, os.path.abspath(gui))
    for message in failures:
        print('FAIL:', message)
    print(f'README.txt: {statuses} exit statuses and {arrows} arrow lines checked')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
