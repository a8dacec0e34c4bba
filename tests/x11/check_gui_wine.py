#!/usr/bin/env python3
"""Runs the real Windows onecid-gui.exe under Wine in a private X server and uses it as a person
would; a small Win32 program (probe_window.cpp) reports what only Windows can see: the child
controls, which Wine draws inside the top-level X window.

Usage: check_gui_wine.py ONECID_GUI_EXE PROBE_SOURCE MINGW_CXX
The Wine prefix and its options come from the environment (WINEPREFIX, WINEDEBUG, ...).
Needs wine, Xvfb, openbox, xdotool, xclip, xwininfo and ImageMagick's import.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_checks import (BTN1, BTN2, EDT_GUID, EDT_GUIDX, LABEL1, LABEL2,  # noqa: E402
                           LINE_BREAK_PASTES, SAMPLE_GUID, SAMPLE_ID, Window, centre, check,
                           check_actions, check_converts_both_ways, files_under, filled,
                           run_cases, two_copies)
from xsession import (STEP_TIMEOUT, App, retrying, wait_for_wine_desktop_end,  # noqa: E402
                      wait_until, wine_env)

# A character beyond U+FFFF is one character (a surrogate pair in the window, four bytes in UTF-8).
WIDE_GUID = '\U0001F600' + SAMPLE_GUID[1:]
WIDE_ID = SAMPLE_ID[:24] + '\U0001F600' + SAMPLE_ID[25:]

# The window's description: its children in creation order, which is the tab order's Z-order.
# (class, (left, top, width, height), tab stop, text or accessible name)
CONTROLS = [
    ('Static', LABEL1, False, 'GUID 1C'),
    ('Static', LABEL2, False, 'GUID '),
    ('Edit', EDT_GUIDX, True, ''),
    ('Edit', EDT_GUID, True, SAMPLE_GUID),
    ('Button', BTN1, True, 'GUID to internal identifier'),
    ('Button', BTN2, True, 'Internal identifier to GUID'),
]
EDT_GUIDX_INDEX = 2

# Texts that a field paints as a plain EDIT control paints them, and where its caret is when
# compared: characters beyond U+FFFF (surrogate pairs), bases with combining marks drawn whole,
# right-to-left runs laid out whole, zero-width characters, each at its start, middle and end.
ARABIC = ' '.join(['\u0645\u0631\u062d\u0628\u0627', '\u0628\u0627\u0644\u0639\u0627\u0644\u0645',
                   '\u0643\u062a\u0627\u0628', '\u0634\u0645\u0633', '\u0642\u0645\u0631',
                   '\u0628\u064e\u064a\u0652\u062a\u064c'] * 12)
HEBREW = ' '.join(['\u05e9\u05dc\u05d5\u05dd', '\u05e2\u05d5\u05dc\u05dd', '\u05e1\u05e4\u05e8',
                   '\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd', '\u05d1\u05d9\u05ea'] * 15)
MIXED = ' '.join(f'{SAMPLE_GUID[:8]} \u05e9\u05dc\u05d5\u05dd {n} \u0645\u0631\u062d\u0628\u0627 GUID{n}'
                 for n in range(12))
COMBINING = ' '.join(f'e\u0301\u0323{n} a\u0308\u0304 \u0438\u0306\u043e\u0301 \u03b1\u0313\u0301'
                     for n in range(40))
ZERO_WIDTH = 'A' + '\u200b' * 2100 + 'VISIBLE'
PAINTED_AS_PLAIN = [
    ('\U0001F600' * 10 + ' e\u0301\u0323 a8370030 \U0001D538\U0001D539 END', ('start',)),
    ('\U0001F600' * 400 + 'END', ('start', 'middle', 'end')),
    (ARABIC, ('start', 'middle', 'end')),
    (HEBREW, ('start', 'middle', 'end')),
    (MIXED, ('start', 'middle', 'end')),
    # Not at the end: Wine's EDIT control takes a line with marks in DejaVu Sans as wider than it
    # draws it (a pixel or so a mark) and leaves that much blank at the right; the field does not.
    (COMBINING, ('start', 'middle')),
    (ZERO_WIDTH, ('start', 'middle', 'end')),
]
# In the second font, the texts whose widths differ most between fonts.
PAINTED_AS_PLAIN_SECOND_FONT = [(ARABIC, ('end',)), (MIXED, ('middle',)), (COMBINING, ('end',)),
                                (ZERO_WIDTH, ('end',))]
# The windows' font, which tests/wine/prefix.sh sets in the prefix, and the other one the window
# is tested in; neither is what Windows has, but both are as wide as fonts Windows users know
# (Verdana's width, and Arial's).
PREFIX_FONT, SECOND_FONT = 'DejaVu Sans', 'Liberation Sans'


class Probe:
    """probe_window.exe, built once with mingw-w64 and run under Wine on a session's display."""

    def __init__(self, source, cxx, folder):
        self.exe = os.path.join(folder, 'probe_window.exe')
        subprocess.run([cxx, '-std=c++20', '-O1', '-municode', '-static', '-o', self.exe, source,
                        '-loleacc', '-lole32', '-loleaut32', '-luuid', '-lgdi32', '-lcomctl32'],
                       check=True)

    def run(self, session, *args):
        """Its output, run with args (see probe_window.cpp)."""
        return subprocess.run(['wine', self.exe, *map(str, args)],
                              env={**session.env, **wine_env()}, capture_output=True,
                              timeout=STEP_TIMEOUT, check=True).stdout.decode()

    def windows(self, session):
        return json.loads(self.run(session))

    def window(self, session):
        found = self.windows(session)
        if len(found) != 1:
            raise RuntimeError(f'{len(found)} converter windows')
        return found[0]

    def active_window(self, session):
        """The window once Wine has made it active, which it does a moment after showing it."""
        return wait_until(lambda: (w := self.window(session))['active'] and w, STEP_TIMEOUT,
                          'the window active')


class Pixels:
    """A screenshot of a window's client area as rows of (r, g, b)."""

    def __init__(self, session, window, size):
        width, height = size
        data = subprocess.run(['import', '-window', str(window), '-depth', '8', 'rgb:-'],
                              env=session.env, capture_output=True, check=True,
                              timeout=STEP_TIMEOUT).stdout
        if len(data) != width * height * 3:
            raise RuntimeError(f'screenshot of {len(data)} bytes for {width}x{height}')
        self.rows = [[tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3])
                      for x in range(width)] for y in range(height)]

    def area(self, rect, inset=0):
        left, top, width, height = rect
        return [self.rows[y][x] for y in range(top + inset, top + height - inset)
                for x in range(left + inset, left + width - inset)]

    def ink_width(self, rect):
        """Width of the dark pixels (text) inside rect."""
        left, top, width, height = rect
        columns = [x for x in range(left, left + width)
                   if any(sum(self.rows[y][x]) < 384 for y in range(top, top + height))]
        return columns[-1] - columns[0] + 1 if columns else 0


class WineWindow(Window):
    """The window of one running copy; Home, Shift+End selects a field's text for reading."""

    def __init__(self, session, app):
        super().__init__(session, app, select_keys=('Home', 'shift+End'), target='UTF8_STRING')

    def click(self, control):
        # Wine takes the X input focus itself a moment after the window manager activates the
        # window; keys pressed before then would go nowhere.
        self.session.activate(self.id)
        wait_until(lambda: self.session.run('xdotool', 'getwindowfocus').strip() == str(self.id),
                   STEP_TIMEOUT, 'the input focus')
        self.session.click(self.id, *centre(control))


def check_frame(session, window, probed):
    """Placed and framed as the description says, seen from Windows and from the X server."""
    client = retrying(lambda: session.info(window.id))
    check('frame position (Windows)', tuple(probed['frame'][:2]), (303, 147))
    check('client area (X)', (int(client['Width']), int(client['Height'])), (624, 94))
    check('client area (Windows)', tuple(probed['client'][2:]), (624, 94))
    check('client position, Windows and X', tuple(probed['client'][:2]),
          (int(client['Absolute upper-left X']), int(client['Absolute upper-left Y'])))
    check('title bar', {k: probed[k] for k in ('caption_bar', 'sysmenu', 'minimize', 'maximize',
                                               'sizing')},
          {'caption_bar': True, 'sysmenu': True, 'minimize': True, 'maximize': False,
           'sizing': False})
    check_actions(session, window)


def check_controls(probed):
    """The six controls of the description, in its order, with its pixels; fields without limit,
    buttons that are not the default and carry an image instead of a caption."""
    controls = probed['controls']
    check('controls', [(c['class'], tuple(c['rect']), c['tabstop']) for c in controls],
          [(kind, rect, tabstop) for kind, rect, tabstop, _ in CONTROLS])
    for (kind, _, _, text), control in zip(CONTROLS, controls):
        if kind == 'Button':
            check(f'{text}: accessible name', control['name'], text)
            check(f'{text}: push button, image only, not the default',
                  (control['push'], control['bitmap'], control['default']), (True, True, False))
        else:
            check(f'{kind} at {control["rect"]}: text', control['text'], text)
        if kind == 'Edit':
            # 0x7FFFFFFE is what EM_SETLIMITTEXT 0 gives: as much as memory holds.
            check(f'field at {control["rect"]}: length limit', control['limit'] >= 0x7FFFFFFE, True)
            check(f'field at {control["rect"]}: editable single line',
                  (control['readonly'], control['multiline']), (False, False))
    check('initial focus', probed['focus'], EDT_GUIDX_INDEX)


def settled(session, window, size=(624, 94)):
    """A screenshot of the window's client area of size once two in a row are the same (it has
    been painted)."""
    shots = [Pixels(session, window.id, size)]
    while len(shots) < 2 or shots[-1].rows != shots[-2].rows:
        if len(shots) > 50:
            raise TimeoutError('the window keeps changing')
        time.sleep(0.1)
        shots.append(Pixels(session, window.id, size))
    return shots[-1]


def green(pixel):
    """True for a pixel of the arrow images' green."""
    r, g, b = pixel
    return g > r + 60 and g > b + 60


def arrow_points_up(pixels, rect):
    """True when the green arrow inside rect points up: its widest row (the head's base, near the
    tip) lies above the middle of its rows; None when there is no arrow."""
    left, top, width, height = rect
    widths = [sum(1 for x in range(left + 3, left + width - 3) if green(pixels.rows[y][x]))
              for y in range(top + 3, top + height - 3)]
    drawn = [y for y, count in enumerate(widths) if count]
    if not drawn:
        return None
    widest = widths.index(max(widths))
    return widest < (drawn[0] + drawn[-1]) / 2


def check_pixels(session, window, probed):
    """Texts in the default GUI font, not the bold system font; arrows drawn with transparency."""
    pixels = settled(session, window)
    for index, rect in ((0, LABEL1), (1, LABEL2), (3, EDT_GUID)):
        control = probed['controls'][index]
        gui, system = control['extents']['gui'][0], control['extents']['system'][0]
        ink = pixels.ink_width(rect if index != 3 else (rect[0] + 2, rect[1] + 2, rect[2] - 4,
                                                        rect[3] - 4))
        # The ink of a text is a few pixels narrower than its advance (bearings, a final blank).
        check(f'{control["text"]!r}: in the GUI font ({gui} px; bold system font {system} px)',
              gui - 8 <= ink <= gui, True)
    for name, rect in (('btn1', BTN1), ('btn2', BTN2)):
        inside = pixels.area(rect, inset=3)
        # Opaque drawing of the image would show its transparent pixels as black.
        check(f'{name}: black pixels inside the button', inside.count((0, 0, 0)), 0)
        check(f'{name}: green arrow pixels', any(green(pixel) for pixel in inside), True)
    # btn1 fills the upper field, btn2 the lower one: each arrow points there.
    for name, rect, up in (('btn1', BTN1, True), ('btn2', BTN2, False)):
        check(f'{name}: arrow points up', arrow_points_up(pixels, rect), up)


def check_keyboard(window, probe):
    """Tab order through the dialog manager, Space on a focused button, Enter and Escape inert."""
    def focus():
        return probe.window(window.session)['focus']

    def focus_becomes(index):
        """index once the focus is there, or where it is after waiting for it."""
        try:
            return wait_until(lambda: focus() == index and index, STEP_TIMEOUT / 3, 'the focus')
        except TimeoutError:
            return focus()

    # Keys go to the active window, which Wine makes the Windows one a moment after the X one.
    window.session.activate(window.id)
    probe.active_window(window.session)
    check('focus when the window is active again', focus_becomes(EDT_GUIDX_INDEX), EDT_GUIDX_INDEX)
    order = []
    for index in (3, 4, 5, EDT_GUIDX_INDEX):
        window.session.key('Tab')
        order.append(focus_becomes(index))
    check('focus after each Tab', order, [3, 4, 5, EDT_GUIDX_INDEX])
    window.session.key('Tab', 'Tab', 'space')  # btn1: the GUID into the upper field
    check('upper field after Space on btn1', window.read(EDT_GUIDX), SAMPLE_ID)
    window.enter(EDT_GUIDX, 'x')
    window.click(EDT_GUID)
    window.session.key('Return', 'Escape')
    window.click(EDT_GUIDX)
    window.session.key('Return', 'Escape')
    check('upper field after Enter and Escape', window.read(EDT_GUIDX), 'x')
    check('lower field after Enter and Escape', window.read(EDT_GUID), SAMPLE_GUID)
    check('window still open after Enter and Escape', window.app.process.poll(), None)


def check_conversions(window, probe):
    """The rows of the Qt window's real-process test, and those only Windows needs."""
    check_converts_both_ways(window)
    window.click(BTN1)
    window.click(BTN1)
    check('upper field after the up arrow twice', window.read(EDT_GUIDX), SAMPLE_ID.upper())
    window.enter(EDT_GUID, '')
    window.click(BTN1)
    # Copying an empty field leaves the clipboard as it was: ask the field for its length instead.
    check('upper field after the up arrow on empty',
          probe.window(window.session)['controls'][EDT_GUIDX_INDEX]['length'], 0)
    window.paste(EDT_GUID, WIDE_GUID)
    window.click(BTN1)
    check('upper field from a GUID with a character beyond U+FFFF', window.read(EDT_GUIDX),
          WIDE_ID)
    window.click(BTN2)
    check('lower field back from it', window.read(EDT_GUID), WIDE_GUID)
    # A Win32 EDIT control stops at 32 767 characters unless told otherwise.
    pasted = SAMPLE_GUID + 'f' * (150_000 - len(SAMPLE_GUID))
    window.paste(EDT_GUID, pasted)
    got = window.read(EDT_GUID)
    check('150 000 pasted characters kept', (len(got), got == pasted), (len(pasted), True))
    window.click(BTN1)
    check('upper field from the long paste', window.read(EDT_GUIDX), SAMPLE_ID)
    # The field paints only what is in view: a long text still fills its width.
    left, top, width, height = EDT_GUID
    ink = settled(window.session, window).ink_width(
        (left + 2, top + 2, width - 4, height - 4))
    check('long text shown across the field', ink > width * 3 // 4, True)
    # A paste is one step that Ctrl+Z takes back, as typing is.
    window.enter(EDT_GUID, SAMPLE_GUID)
    window.paste(EDT_GUID, WIDE_GUID)
    window.session.key('ctrl+z')
    check('lower field after typing, a paste and Ctrl+Z', window.read(EDT_GUID), SAMPLE_GUID)


def check_line_breaks(window, probe):
    """A paste with line breaks is kept whole, and the up arrow converts it as pasted. The probe
    reads the fields: Wine's clipboard turns CR LF into LF on the way to X."""
    def texts():
        return [c.get('text') for c in probe.window(window.session)['controls'][2:4]]

    for text, converted in LINE_BREAK_PASTES:
        window.enter(EDT_GUID, SAMPLE_GUID)
        wait_until(lambda: texts()[1] == SAMPLE_GUID, STEP_TIMEOUT, 'the field typed over')
        window.paste(EDT_GUID, text)
        # An empty field is a paste too: a plain EDIT control pastes nothing of a text that
        # begins with a line break.
        pasted, = wait_until(lambda: (t := texts()[1]) != SAMPLE_GUID and (t,), STEP_TIMEOUT,
                             'the paste')
        check(f'{text!r} pasted', pasted, text)
        window.click(BTN1)
        check(f'{text!r} converted', texts()[0], converted)


def units(text):
    return len(text.encode('utf-16-le')) // 2


def plain_field(session, probe, text, caret):
    """The pixels inside the border of a plain EDIT control of a field's size and font that holds
    text, its caret at caret ('start', 'end' or a UTF-16 position) and scrolled into view."""
    _, _, width, height = EDT_GUID
    plain = subprocess.Popen(['wine', probe.exe, 'field', text,
                              *([] if caret == 'start' else [str(caret)])],
                             env={**session.env, **wine_env()}, stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        shown = session.window('--name', '^onecid plain field$')
        return settled(session, type('Shown', (), {'id': shown}), (520, 40)).area(
            (8 + 2, 8 + 2, width - 4, height - 4))
    finally:
        plain.stdin.close()
        plain.wait(STEP_TIMEOUT)


def check_as_plain(name, window, probe, text, caret):
    """The lower field, once the focus has left it, shows what a plain field holding text with
    its caret at caret shows."""
    left, top, width, height = EDT_GUID
    window.click(EDT_GUIDX)  # no text cursor in the field compared
    field = settled(window.session, window).area((left + 2, top + 2, width - 4, height - 4))
    reference = plain_field(window.session, probe, text, caret)
    check(f'{name}: text drawn', any(sum(p) < 384 for p in reference), True)
    check(f'{name}: pixels unlike a plain field\'s', sum(a != b for a, b in zip(field, reference)),
          0)


def paste_and_wait(window, probe, text):
    window.paste(EDT_GUID, text)
    wait_until(lambda: probe.window(window.session)['controls'][3]['length'] == units(text),
               STEP_TIMEOUT, 'the paste')


def check_caret_in_view(window, probe):
    """Paste 12 000 characters, End; select all, paste a GUID, Home: each time the field shows
    the text at its caret, as a plain field that holds only the text there shows it (Wine's own
    EDIT control loses its view on a line this long)."""
    pasted = filled(12_000 - 3) + 'END'
    paste_and_wait(window, probe, pasted)
    window.click(EDT_GUID)
    window.session.key('End')
    check_as_plain('12 000 characters, End', window, probe, pasted[-300:], 'end')
    # A click in the middle of the field puts the caret among the characters shown there.
    window.click(EDT_GUID)
    got = window.session.clipboard_after('shift+End', 'ctrl+c', target='UTF8_STRING')
    check('12 000 characters, End, a click and Shift+End: a tail of those shown',
          (pasted.endswith(got), 20 < len(got) < 150), (True, True))
    paste_and_wait(window, probe, SAMPLE_GUID)
    check_as_plain('a GUID pasted over them', window, probe, SAMPLE_GUID, 'start')
    window.click(EDT_GUID)
    window.session.key('Home')
    check_as_plain('the GUID, Home', window, probe, SAMPLE_GUID, 'start')


# The width of the first label's text in the windows' font, by font, as the probe measures it.
label_widths = {}


def painted_as_plain(session, exe, probe, home, cwd, texts=PAINTED_AS_PLAIN, font=PREFIX_FONT):
    """The lower field, which paints its text itself, shows each text of texts pixel for pixel
    as a plain EDIT control of its size and font does (the probe shows one), with the caret at
    its start, in its middle and at its end; and the text at its caret after a long paste."""
    app = start(session, exe, home, cwd)
    try:
        window = WineWindow(session, app)
        label_widths[font] = probe.active_window(session)['controls'][0]['extents']['gui'][0]
        for text, carets in texts:
            paste_and_wait(window, probe, text)
            for caret in carets:
                window.click(EDT_GUID)
                window.session.key('End' if caret == 'end' else 'Home')
                if caret == 'middle':
                    caret = units(text[:len(text) // 2])
                    probe.run(session, 'caret', 3, caret)
                check_as_plain(f'{text[:12]!r}... ({len(text)} characters), caret at {caret}',
                               window, probe, text, caret)
        check_caret_in_view(window, probe)
        check('exit status', window.close(), 0)
    finally:
        app.kill()


def set_font(face):
    """Makes face the windows' font (Tahoma's replacement) for the Wine programs started next."""
    subprocess.run(['wine', 'reg', 'add', r'HKCU\Software\Wine\Fonts\Replacements', '/v',
                    'Tahoma', '/d', face, '/f'], env={**os.environ, **wine_env()},
                   capture_output=True, timeout=STEP_TIMEOUT, check=True)


def in_second_font(session, exe, probe, home, cwd):
    """The field in the narrower of the two fonts: a long text still fills it, right-to-left,
    combining and zero-width text painted as a plain field paints it. Left out, and said so,
    where the font is not installed (scripts/setup.sh installs it)."""
    if not subprocess.run(['fc-list', SECOND_FONT], capture_output=True, text=True).stdout:
        print(f'NOTE: {SECOND_FONT} is not installed: the field is tested in {PREFIX_FONT} only')
        return
    set_font(SECOND_FONT)
    try:
        painted_as_plain(session, exe, probe, home, cwd, PAINTED_AS_PLAIN_SECOND_FONT,
                         SECOND_FONT)
    finally:
        set_font(PREFIX_FONT)
    check(f'width of a label\'s text in {SECOND_FONT} and in {PREFIX_FONT}',
          PREFIX_FONT in label_widths and label_widths[SECOND_FONT] != label_widths[PREFIX_FONT],
          True)


# What the window asks of Microsoft Active Accessibility for its fields: their names, set on
# each field's client object (OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME).
FIELD_NAMES = [(EDT_GUIDX_INDEX, 'GUID 1C'), (EDT_GUIDX_INDEX + 1, 'GUID')]
OBJID_CLIENT = 0xFFFFFFFC
PROPID_ACC_NAME = '608d3df8-8128-4aa7-a428-f55e49267291'


def accessible_names(session, exe, probe, home, cwd):
    """Each field has its own accessible name, not the label's before it in creation order.
    Wine 8's oleacc does not keep names set through IAccPropServices (SetHwndPropStr returns
    E_NOTIMPL and says so on its fixme channel): there the window's request is checked."""
    app = App(session, exe, home, cwd, launcher=('wine',),
              extra_env={**wine_env(), 'WINEDEBUG': '-all,fixme+oleacc'})
    try:
        window = WineWindow(session, app)
        controls = probe.active_window(session)['controls']
        session.activate(window.id)
        session.key('alt+F4')
        status, errors = app.wait()
    finally:
        app.kill()
    check('exit status', status, 0)
    asked = {int(h, 16): (int(o), int(c), g, n) for h, o, c, g, n in re.findall(
        r'AccPropServices_SetHwndPropStr \((\w+) (\d+) (\d+) \{([-\w]+)\} L"([^"]*)"\)', errors)}
    for index, name in FIELD_NAMES:
        control = controls[index]
        if control['name'] != name:  # not kept by this system's oleacc
            check(f'field {index}: name asked for', asked.get(control['handle']),
                  (OBJID_CLIENT, 0, PROPID_ACC_NAME, name))


def start(session, exe, home, cwd):
    return App(session, exe, home, cwd, launcher=('wine',), extra_env=wine_env())


def one_copy(session, exe, probe, home, cwd):
    """Shown in place, as described, converts, closes with status 0 and leaves no file behind."""
    before = files_under(home, cwd)
    started = time.time()
    app = start(session, exe, home, cwd)
    try:
        window = WineWindow(session, app)
        # Shown is not yet active: Wine gives the window its focus and paints it a moment later.
        probed = probe.active_window(session)
        check_frame(session, window, probed)
        check_controls(probed)
        check_pixels(session, window, probed)
        check_keyboard(window, probe)
        check_conversions(window, probe)
        check_line_breaks(window, probe)
        check('exit status', window.close(), 0)
    finally:
        app.kill()
    check('files left in home or working folder', sorted(files_under(home, cwd) - before), [])
    drive = os.path.join(os.environ['WINEPREFIX'], 'drive_c')
    check('files written in the Wine prefix\'s drive C:',
          sorted(f for f in files_under(drive) if os.lstat(f).st_mtime > started), [])


def main():
    exe, probe_source, cxx = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory(prefix='onecid-probe-') as folder:
        probe = Probe(probe_source, cxx, folder)
        wait_for_wine_desktop_end()
        return run_cases(
            one_copy=lambda session, home, cwd: one_copy(session, exe, probe, home, cwd),
            painted_as_plain=lambda session, home, cwd: painted_as_plain(
                session, exe, probe, home, cwd),
            in_second_font=lambda session, home, cwd: in_second_font(
                session, exe, probe, home, cwd),
            accessible_names=lambda session, home, cwd: accessible_names(
                session, exe, probe, home, cwd),
            two_copies=lambda session, home, cwd: two_copies(
                session, lambda: start(session, exe, home, cwd),
                lambda app: WineWindow(session, app)))


if __name__ == '__main__':
    sys.exit(main())
