#!/usr/bin/env python3
"""Runs the real Windows onecid-gui.exe under Wine at 96, 110, 120, 144, 168, 180 and 192 dpi
(100 to 200 % display scaling) and checks that it scales as a per-monitor aware window does: the
client area, every control, the font and the arrow images grow by dpi / 96 and a conversion still
works; a window opened at 96 dpi and told that it moved to a display of 144 (WM_DPICHANGED) takes
the frame suggested, lays itself out again and draws its texts and arrows as a window opened at
144 dpi does.

Usage: check_gui_wine_dpi.py ONECID_GUI_EXE PROBE_SOURCE MINGW_CXX MAKE_IMAGES_PY
The Wine prefix comes from the environment (WINEPREFIX...): a prefix of this test's own, as it
sets the display's dpi there (HKCU\\Control Panel\\Desktop\\LogPixels) for every program.
"""
import os
import runpy
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_gui_wine import CONTROLS, Probe, WineWindow, green, settled, start  # noqa: E402
from window_checks import (EDT_GUIDX, LABEL1, LABEL2, EDT_GUID, BTN1, BTN2,  # noqa: E402
                           SAMPLE_GUID, SAMPLE_ID, check, run_cases)
from xsession import STEP_TIMEOUT, retrying, wait_for_wine_desktop_end, wait_until  # noqa: E402

# dpi: the scale, in percent, of the arrow images the window should take there: the nearest to
# dpi / 96, the larger of two as near (175 %).
DPIS = {96: 100, 110: 125, 120: 125, 144: 150, 168: 200, 180: 200, 192: 200}
# The dpi a window opened at 96 dpi is moved to.
MOVED_TO = 144
CLIENT = (624, 94)
PLACE = (303, 147)


def scaled(value, dpi):
    """MulDiv(value, dpi, 96): rounded to the nearest pixel, halves away from zero."""
    return (2 * value * dpi + 96) // 192


def scaled_rect(rect, dpi):
    return tuple(scaled(v, dpi) for v in rect)


def near(got, wanted, slack=1):
    """got where each number is within slack pixels of wanted's, else got itself."""
    return wanted if all(abs(g - w) <= slack for g, w in zip(got, wanted)) else tuple(got)


def set_dpi(dpi):
    """The display's dpi for the programs the prefix starts from now on."""
    subprocess.run(['wine', 'reg', 'add', r'HKCU\Control Panel\Desktop', '/v', 'LogPixels',
                    '/t', 'REG_DWORD', '/d', str(dpi), '/f'],
                   capture_output=True, check=True, timeout=STEP_TIMEOUT)


def arrow_sizes(make_images):
    """scale: (width, height) of the opaque part of the up arrow drawn at that scale."""
    arrow_up = runpy.run_path(make_images)['arrow_up']
    sizes = {}
    for scale in DPIS.values():
        rows = arrow_up(size=(22 * scale + 50) // 100, margin=(2 * scale + 50) // 100)
        opaque = [(x, y) for y, row in enumerate(rows) for x, px in enumerate(row) if px]
        xs, ys = [x for x, _ in opaque], [y for _, y in opaque]
        sizes[scale] = (max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
    return sizes


def green_box(pixels, rect):
    """(width, height) of the arrow's pixels inside a button."""
    left, top, width, height = rect
    found = [(x, y) for y in range(top, top + height) for x in range(left, left + width)
             if green(pixels.rows[y][x])]
    if not found:
        return (0, 0)
    xs, ys = [x for x, _ in found], [y for _, y in found]
    return (max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def check_layout(name, probed, dpi):
    """The client area and every control of the description, scaled by dpi / 96."""
    client = scaled_rect(CLIENT, dpi)
    check(f'{name}: client area (Windows)', near(probed['client'][2:], client), client)
    for (kind, rect, _, _), control in zip(CONTROLS, probed['controls']):
        wanted = scaled_rect(rect, dpi)
        check(f'{name}: {kind} at {rect}', near(control['rect'], wanted), wanted)


def ink_box(pixels, rect):
    """(width, height) of the dark pixels (text) inside rect."""
    left, top, width, height = rect
    found = [(x, y) for y in range(top, top + height) for x in range(left, left + width)
             if sum(pixels.rows[y][x]) < 384]
    if not found:
        return (0, 0)
    xs, ys = [x for x, _ in found], [y for _, y in found]
    return (max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def drawn_sizes(pixels, dpi):
    """What the window draws at a dpi, as sizes: the ink of the labels and of the lower field's
    text (inside its border), the arrows' green."""
    field = scaled_rect(EDT_GUID, dpi)
    return {'Label1': ink_box(pixels, scaled_rect(LABEL1, dpi)),
            'Label2': ink_box(pixels, scaled_rect(LABEL2, dpi)),
            'edtGUID': ink_box(pixels, (field[0] + 2, field[1] + 2, field[2] - 4, field[3] - 4)),
            'btn1': green_box(pixels, scaled_rect(BTN1, dpi)),
            'btn2': green_box(pixels, scaled_rect(BTN2, dpi))}


def check_drawn(name, window, probed, dpi, arrows):
    """Labels and text in a font of the dpi, each whole inside its control; the arrow image made
    for the nearest scale. Returns what is drawn, as drawn_sizes gives it."""
    client = scaled_rect(CLIENT, dpi)
    pixels = settled(window.session, window, client)
    for index, rect in ((0, LABEL1), (1, LABEL2), (3, EDT_GUID)):
        control = probed['controls'][index]
        left, top, width, height = scaled_rect(rect, dpi)
        if index == 3:  # inside the field's border
            left, top, width, height = left + 2, top + 2, width - 4, height - 4
        extent = tuple(control['extents']['gui'])
        check(f'{name}: {control["text"]!r} fits its control {width}x{height}',
              extent[0] <= width and extent[1] <= height, True)
        ink = pixels.ink_width((left, top, width, height))
        check(f'{name}: {control["text"]!r} drawn whole ({extent[0]} px wide, ink {ink})',
              extent[0] - scaled(8, dpi) <= ink <= extent[0], True)
    for button, rect in (('btn1', BTN1), ('btn2', BTN2)):
        check(f'{name}: {button} arrow at {DPIS[dpi]} %',
              green_box(pixels, scaled_rect(rect, dpi)), arrows[DPIS[dpi]])
    return drawn_sizes(pixels, dpi)


def check_converts(name, window, probe, dpi):
    """A click on the scaled up arrow converts the sample GUID."""
    window.click(scaled_rect(BTN1, dpi))
    texts = wait_until(
        lambda: (t := [c.get('text') for c in probe.window(window.session)['controls']])[2]
        and t, STEP_TIMEOUT, 'the upper field filled')
    check(f'{name}: upper field after the up arrow', texts[2:4], [SAMPLE_ID, SAMPLE_GUID])


def check_dpi_changed(window, probe, probed, opened_there):
    """Moved to a display of 144 dpi: the frame Windows suggests, the layout of 144 dpi, texts and
    arrows drawn at the sizes of a window opened at 144 dpi (opened_there: its drawn_sizes); a
    click where the down arrow now is converts the emptied upper field."""
    dpi = MOVED_TO
    frame = probed['frame']
    left, top = frame[0] + 40, frame[1] + 30
    suggested = (left, top, frame[2] + scaled(CLIENT[0], dpi) - probed['client'][2],
                 frame[3] + scaled(CLIENT[1], dpi) - probed['client'][3])
    probe.run(window.session, 'dpichanged', dpi, left, top, left + suggested[2],
              top + suggested[3])
    moved = probe.window(window.session)
    check('WM_DPICHANGED: frame', tuple(moved['frame']), suggested)
    check_layout('WM_DPICHANGED', moved, dpi)
    window.session.settle(window.id)
    drawn = drawn_sizes(settled(window.session, window, scaled_rect(CLIENT, dpi)), dpi)
    for control, size in (opened_there or {}).items():
        check(f'WM_DPICHANGED: {control} drawn as at {dpi} dpi from the start',
              near(drawn[control], size), size)
    check(f'WM_DPICHANGED: a window opened at {dpi} dpi to compare with', bool(opened_there), True)
    window.enter(scaled_rect(EDT_GUIDX, dpi), '')
    window.click(scaled_rect(BTN2, dpi))
    got = wait_until(
        lambda: (t := probe.window(window.session)['controls'][3]['text']) != SAMPLE_GUID and t,
        STEP_TIMEOUT, 'the lower field converted')
    check('WM_DPICHANGED: lower field after the down arrow on empty', got, '----')


def at_dpi(session, exe, probe, home, cwd, dpi, arrows, drawn):
    """The window opened at a dpi; what it draws there goes into drawn[dpi]. At 96 dpi it is then
    moved to MOVED_TO, which was opened before."""
    name = f'{dpi} dpi'
    wait_for_wine_desktop_end()
    set_dpi(dpi)
    app = start(session, exe, home, cwd)
    try:
        window = WineWindow(session, app)
        probed = probe.active_window(session)
        check(f'{name}: window dpi', probed['dpi'], dpi)
        check_layout(name, probed, dpi)
        place = scaled_rect(PLACE, dpi)
        check(f'{name}: frame position', near(probed['frame'][:2], place), place)
        client = retrying(lambda: session.info(window.id))
        check(f'{name}: client area (X)',
              near((int(client['Width']), int(client['Height'])), scaled_rect(CLIENT, dpi)),
              scaled_rect(CLIENT, dpi))
        drawn[dpi] = check_drawn(name, window, probed, dpi, arrows)
        check_converts(name, window, probe, dpi)
        if dpi == 96:
            check_dpi_changed(window, probe, probe.window(session), drawn.get(MOVED_TO))
        check(f'{name}: exit status', window.close(), 0)
    finally:
        app.kill()


def main():
    exe, probe_source, cxx, make_images = os.path.abspath(sys.argv[1]), *sys.argv[2:5]
    arrows = arrow_sizes(make_images)
    drawn = {}
    with tempfile.TemporaryDirectory(prefix='onecid-probe-') as folder:
        probe = Probe(probe_source, cxx, folder)
        try:
            # Room for the window at 200 %, where the window manager would move it otherwise.
            # 96 dpi last: its window moves to a dpi opened before.
            return run_cases(screen='2560x1600x24', **{
                f'dpi_{dpi}': (lambda dpi: lambda session, home, cwd: at_dpi(
                    session, exe, probe, home, cwd, dpi, arrows, drawn))(dpi)
                for dpi in sorted(DPIS, key=lambda dpi: dpi == 96)})
        finally:
            wait_for_wine_desktop_end()
            set_dpi(96)


if __name__ == '__main__':
    sys.exit(main())
