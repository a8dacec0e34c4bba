#!/usr/bin/env python3
"""Huge-paste benchmark: onecid-gui with a text of megabytes pasted into a field, in a private
Xvfb with openbox, driven through the X server as a person would.

Usage: huge_paste.py [--mib N] [--rounds N] [--runs N] ONECID_GUI [ONECID_GUI...]
  e.g. bench/gui/huge_paste.py build/before/onecid-gui build/default/src/app/onecid-gui

Each run starts every given program in turn. In a run the lower field gets N MiB pasted with
Ctrl+V; then, each round: a few idle seconds with the focus in the huge field; a click into the
upper field and, 50 ms later, a key; a click back into the huge field, and a second later a click
on the up arrow (which reads the huge field and writes the upper one). A change is "shown" when
the pixels of the field on the screen change (the cursor's blink alone does not count). Printed
per program: medians of paste-to-shown, click-and-key-to-shown in the other field (the 50 ms
included), click-to-result, idle CPU with the huge field focused, resident and peak memory, and
whether the text copied back out of the field is the whole pasted text; then each program's
ratios to the first one (the yardstick, e.g. a build of an earlier commit).
Needs Xvfb, openbox, xdotool, xclip (scripts/setup.sh installs them).
"""
import argparse
import ctypes
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tests',
                                'x11'))
from window_checks import BTN1, EDT_GUID, EDT_GUIDX, centre, filled  # noqa: E402
from xsession import App, XSession, make_home  # noqa: E402

SHOW_TIMEOUT = 120
IDLE_SECONDS = 5
CLOCK_TICKS = os.sysconf('SC_CLK_TCK')


class XImage(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.c_void_p), ('byte_order', ctypes.c_int),
                ('bitmap_unit', ctypes.c_int), ('bitmap_bit_order', ctypes.c_int),
                ('bitmap_pad', ctypes.c_int), ('depth', ctypes.c_int),
                ('bytes_per_line', ctypes.c_int), ('bits_per_pixel', ctypes.c_int)]


class Screen:
    """A direct Xlib connection: screen pixels and XTest input, with no process started per step,
    so that the times measured are the program's."""

    def __init__(self, display):
        self.x = ctypes.CDLL('libX11.so.6')
        self.xtst = ctypes.CDLL('libXtst.so.6')
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                                 ctypes.c_int, ctypes.c_int, ctypes.c_void_p,
                                                 ctypes.c_void_p, ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f'cannot open display {display}')

    def grab(self, window, area):
        """The pixels of an area of a window's client area, one bytes object per column."""
        left, top, width, height = area
        image = self.x.XGetImage(self.dpy, window, left, top, width, height, 
                                 0xFFFFFFFFFFFFFFFF, 2)  # all planes, ZPixmap
        if not image:
            raise RuntimeError('XGetImage failed')
        try:
            info = image.contents
            data = ctypes.string_at(info.data, info.bytes_per_line * info.height)
            step = info.bits_per_pixel // 8
            rows = [data[y * info.bytes_per_line:(y + 1) * info.bytes_per_line]
                    for y in range(info.height)]
            return [b''.join(row[x * step:(x + 1) * step] for row in rows)
                    for x in range(info.width)]
        finally:
            self.x.XDestroyImage(image)

    def keys(self, *names):
        """Presses the keys in order, then lets them go in reverse order (a chord: Ctrl+V)."""
        codes = [self.x.XKeysymToKeycode(self.dpy, self.x.XStringToKeysym(n.encode()))
                 for n in names]
        # A moment between the keys of a chord: a key that comes in the same instant as its
        # modifier is taken without it.
        for i, code in enumerate(codes):
            if i:
                time.sleep(0.02)
            self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
            self.x.XFlush(self.dpy)
        for code in reversed(codes):
            self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x.XFlush(self.dpy)

    def move(self, window, x, y):
        """Moves the pointer to (x, y) in the window's client area."""
        root = self.x.XDefaultRootWindow(self.dpy)
        rx, ry, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.x.XTranslateCoordinates(self.dpy, window, root, x, y, ctypes.byref(rx),
                                     ctypes.byref(ry), ctypes.byref(child))
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, rx.value, ry.value, 0)
        self.x.XSync(self.dpy, 0)

    def click(self):
        """Clicks where the pointer is."""
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
        self.x.XFlush(self.dpy)


def columns_changed(before, after):
    return sum(a != b for a, b in zip(before, after))


def shown_after(screen, window, area, act):
    """Runs act() and returns the milliseconds until the area's pixels change in more columns
    than a blinking cursor covers."""
    before = screen.grab(window, area)
    start = time.monotonic()
    act()
    while columns_changed(before, screen.grab(window, area)) <= 2:
        if time.monotonic() - start > SHOW_TIMEOUT:
            raise TimeoutError('nothing shown')
        time.sleep(0.002)
    return (time.monotonic() - start) * 1000


def settle(screen, window, area, quiet=0.3):
    """Waits until the area shows no change beyond a cursor's blink for `quiet` seconds."""
    deadline = time.monotonic() + SHOW_TIMEOUT
    last, since = screen.grab(window, area), time.monotonic()
    while time.monotonic() - since < quiet:
        if time.monotonic() > deadline:
            raise TimeoutError('the field does not settle')
        time.sleep(0.05)
        now = screen.grab(window, area)
        if columns_changed(last, now) > 2:
            last, since = now, time.monotonic()


def cpu_seconds(pid):
    with open(f'/proc/{pid}/stat') as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def memory_kib(pid):
    with open(f'/proc/{pid}/status') as f:
        values = dict(line.split(':', 1) for line in f)
    return int(values['VmRSS'].split()[0]), int(values['VmHWM'].split()[0])


def one_run(session, screen, exe, text, text_file, rounds, results):
    with tempfile.TemporaryDirectory(prefix='onecid-home-') as home, \
            tempfile.TemporaryDirectory(prefix='onecid-cwd-') as cwd:
        make_home(home)
        app = App(session, exe, home, cwd)
        try:
            window = app.window()
            pid = app.process.pid
            session.activate(window)

            def point(area):
                screen.move(window, *centre(area))

            def click(area):
                point(area)
                screen.click()

            with open(text_file, 'rb') as f:
                subprocess.run(['xclip', '-i', '-selection', 'clipboard'], env=session.env,
                               stdin=f, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               check=True)
            click(EDT_GUID)
            screen.keys('Control_L', 'a')
            settle(screen, window, EDT_GUID)
            results['paste ms'].append(
                shown_after(screen, window, EDT_GUID, lambda: screen.keys('Control_L', 'v')))

            def click_and_type():
                click(EDT_GUIDX)
                time.sleep(0.05)  # as a hand moves from the mouse to the keys, at the quickest
                screen.keys('x')

            for _ in range(rounds):
                # Focus in the huge field, as right after the paste: the idle program's CPU.
                click(EDT_GUID)
                time.sleep(1)
                used = cpu_seconds(pid)
                time.sleep(IDLE_SECONDS)
                results['idle CPU %'].append((cpu_seconds(pid) - used) / IDLE_SECONDS * 100)
                # From there into the other field, typing at once: until the key shows.
                settle(screen, window, EDT_GUIDX)
                results['key ms'].append(shown_after(screen, window, EDT_GUIDX, click_and_type))
                # Back into the huge field, then the up arrow: until its result shows.
                click(EDT_GUID)
                time.sleep(1)
                point(BTN1)
                settle(screen, window, EDT_GUIDX)
                results['click ms'].append(shown_after(screen, window, EDT_GUIDX, screen.click))
            rss, peak = memory_kib(pid)
            results['RSS MiB'].append(rss / 1024)
            results['peak MiB'].append(peak / 1024)
            click(EDT_GUID)
            copied = session.clipboard_after('ctrl+a', 'ctrl+c')
            results['kept whole'].append(int(copied == text))
        finally:
            app.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--mib', type=float, default=10)
    parser.add_argument('--rounds', type=int, default=5)
    parser.add_argument('--runs', type=int, default=2)
    parser.add_argument('programs', nargs='+')
    args = parser.parse_args()
    programs = [os.path.abspath(p) for p in args.programs]

    size = int(args.mib * 1024 * 1024)
    text = filled(size)
    columns = ['paste ms', 'key ms', 'click ms', 'idle CPU %', 'RSS MiB', 'peak MiB', 'kept whole']
    results = {p: {c: [] for c in columns} for p in programs}
    with tempfile.NamedTemporaryFile('w', suffix='.txt') as text_file, XSession() as session:
        text_file.write(text)
        text_file.flush()
        screen = Screen(session.env['DISPLAY'])
        for _ in range(args.runs):
            for program in programs:
                one_run(session, screen, program, text, text_file.name, args.rounds,
                        results[program])

    print(f'{args.mib:g} MiB pasted; medians of {args.runs} runs x {args.rounds} rounds')
    print(f'{"program":<48}' + ''.join(f'{c:>12}' for c in columns))
    medians = {p: {c: statistics.median(v) for c, v in r.items()} for p, r in results.items()}
    for program in programs:
        name = os.path.relpath(program)
        print(f'{name[-48:]:<48}' + ''.join(f'{medians[program][c]:>12.1f}' for c in columns))
    for program in programs[1:]:
        name = os.path.relpath(program)[-36:] + ' / first'
        print(f'{name:<48}' + ''.join(
            f'{medians[program][c] / medians[programs[0]][c]:>12.3f}'
            if medians[programs[0]][c] else f'{"-":>12}' for c in columns))


if __name__ == '__main__':
    main()
