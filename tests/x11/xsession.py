"""A private X server (Xvfb) with openbox managing its windows, and onecid-gui processes in it.

Standard library only; the X tools come from Debian (xvfb, openbox, xdotool, xclip, x11-utils).
"""
import os
import re
import select
import subprocess
import tempfile
import time

CAPTION = 'Конвертация GUID во внутренний идентификатор 1C 8.0'
# Bounds for waiting on the server, the window manager and the program; generous for a busy machine.
START_TIMEOUT = 60
STEP_TIMEOUT = 30


def wait_until(predicate, timeout, what):
    """Polls predicate until it returns a true value, which it returns; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f'timed out waiting for {what}')
        time.sleep(0.02)


def window_gone(error):
    """Whether an X client's error says that the window it looked at no longer exists."""
    return any(e in str(error) for e in ('BadWindow', 'BadDrawable', 'No such window'))


def retrying(action, timeout=STEP_TIMEOUT):
    """Runs action until it does not fail for a window that went away while an X client looked
    at it (a window manager reframing, a program's short-lived windows); returns its result."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            return action()
        except RuntimeError as error:
            if not window_gone(error) or time.monotonic() > deadline:
                raise
        time.sleep(0.05)


def ere_escape(text):
    """text as a POSIX extended regular expression that matches only itself."""
    return re.sub(r'([][.^$*+?(){}|\\])', r'\\\1', text)


class XSession:
    """Xvfb on a free display, chosen by the server itself (-displayfd), with openbox running."""

    def __init__(self, screen='1280x1024x24'):
        self.screen = screen
        self.pointer = None  # where click() last put the pointer

    def __enter__(self):
        self.tmp = tempfile.TemporaryDirectory(prefix='onecid-x11-')
        self.log = open(os.path.join(self.tmp.name, 'x.log'), 'wb')
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write_end), '-screen', '0', self.screen,
             '-nolisten', 'tcp', '-noreset'],
            pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        os.close(write_end)
        try:
            if not select.select([read_end], [], [], START_TIMEOUT)[0]:
                raise TimeoutError('Xvfb did not start')
            number = os.read(read_end, 16).decode().strip()
        finally:
            os.close(read_end)
        if not number:
            raise RuntimeError('Xvfb did not start: ' + self.server_log())
        # A UTF-8 locale lets xdotool match the Cyrillic caption.
        self.env = {'PATH': os.environ.get('PATH', '/usr/bin:/bin'), 'DISPLAY': ':' + number,
                    'LC_ALL': 'C.UTF-8'}
        # openbox gets a home of its own, so that the program's home shows only the program's files.
        wm_home = os.path.join(self.tmp.name, 'wm-home')
        os.mkdir(wm_home)
        self.wm = None
        try:
            wait_until(lambda: self.window_manager_ready(wm_home), START_TIMEOUT, 'openbox')
        except TimeoutError as error:
            said = self.server_log()
            self.__exit__(None, None, None)
            raise TimeoutError(f'{error}; server and openbox said: {said}') from None
        return self

    def window_manager_ready(self, wm_home):
        """Starts openbox, again if it has ended (a busy server can refuse its first connection),
        and tells whether it manages the screen yet."""
        if self.wm is None or self.wm.poll() is not None:
            self.wm = subprocess.Popen(['openbox', '--sm-disable'], env={**self.env, 'HOME': wm_home},
                                       stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
            return False
        return 'window id' in self.run('xprop', '-root', '_NET_SUPPORTING_WM_CHECK', check=False)

    def __exit__(self, *exc):
        for process in (self.wm, self.xvfb):
            if process is None:
                continue
            process.terminate()
            try:
                process.wait(STEP_TIMEOUT)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.log.close()
        self.tmp.cleanup()

    def server_log(self):
        self.log.flush()
        with open(self.log.name, 'rb') as f:
            return f.read().decode(errors='replace')

    def run(self, *args, check=True, input=None, timeout=STEP_TIMEOUT):
        """Runs an X client on this display and returns its standard output."""
        result = subprocess.run(args, env=self.env, input=input, capture_output=True,
                                timeout=timeout)
        if check and result.returncode != 0:
            raise RuntimeError(f'{args} failed ({result.returncode}): {result.stderr.decode()}')
        return result.stdout.decode()

    def window(self, *criteria, timeout=START_TIMEOUT):
        """The one mapped window that matches all of the xdotool search criteria; waits for it.
        Wine replaces a window's X window when the window manager takes it over, so that two can
        be seen for a moment."""
        found = []

        def one():
            found[:] = self.windows(*criteria, timeout=timeout)
            return len(found) == 1

        try:
            wait_until(one, timeout, 'one window')
        except TimeoutError:
            raise RuntimeError(f'{len(found)} windows match {criteria}') from None
        return found[0]

    def windows(self, *criteria, timeout=START_TIMEOUT):
        """Ids of the mapped windows that match all of the xdotool search criteria; waits for one."""
        output = retrying(lambda: self.run('xdotool', 'search', '--sync', '--all',
                                           '--onlyvisible', *criteria, timeout=timeout))
        return [int(line) for line in output.split()]

    def info(self, window):
        """xwininfo of a window as a dict of its fields."""
        output = self.run('xwininfo', '-id', str(window))
        return {k.strip(): v.strip() for k, v in re.findall(r'^\s*([^:\n]+):\s*(.*)$', output, re.M)}

    def frame(self, window):
        """The window manager's frame around a client window: its ancestor just below the root."""
        while True:
            output = self.run('xwininfo', '-children', '-id', str(window))
            root = int(re.search(r'Root window id: (0x[0-9a-f]+)', output).group(1), 16)
            parent = int(re.search(r'Parent window id: (0x[0-9a-f]+)', output).group(1), 16)
            if parent == root:
                return window
            window = parent

    def settle(self, window, still_for=0.3):
        """Waits until the window manager has framed the window and left it in place: a click
        goes by where the client area is on the screen, which moves when the frame is put
        around it, and a busy machine can delay that past the window's first showing."""
        seen = {}

        def placed():
            try:
                if self.frame(window) == window:
                    return False
                info = self.info(window)
            except RuntimeError as error:
                # Gone (Wine swaps the X window of a window it has just shown): nothing to wait
                # for here; whoever looks at the window next finds out.
                if window_gone(error):
                    return True
                raise
            place = tuple(info[k] for k in ('Absolute upper-left X', 'Absolute upper-left Y',
                                            'Width', 'Height'))
            now = time.monotonic()
            if seen.get('place') != place:
                seen.update(place=place, since=now)
            return now - seen['since'] >= still_for

        wait_until(placed, STEP_TIMEOUT, 'the window manager to place the window')

    def click(self, window, x, y):
        """Moves the pointer to (x, y) in the window's client area and clicks there."""
        # --sync waits for the pointer to move, which it does not when it is there already.
        sync = () if self.pointer == (window, x, y) else ('--sync',)
        self.run('xdotool', 'mousemove', '--window', str(window), *sync, str(x), str(y),
                 'click', '1')
        self.pointer = (window, x, y)

    def activate(self, window):
        """Makes the window the active one, as a click on its title bar would."""
        self.run('xdotool', 'windowactivate', '--sync', str(window))

    def key(self, *keys):
        self.run('xdotool', 'key', '--delay', '20', *keys)

    def type(self, text):
        self.run('xdotool', 'type', '--delay', '10', text)

    def clipboard_after(self, *keys, target=None):
        """Presses keys that copy into the clipboard and returns what the clipboard then holds
        (in the given target type, xclip's choice by default)."""
        sentinel = 'onecid-test-clipboard-sentinel'
        # xclip keeps serving the sentinel in the background until the program takes the clipboard.
        subprocess.run(['xclip', '-i', '-selection', 'clipboard'], env=self.env,
                       input=sentinel.encode(), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=STEP_TIMEOUT)

        def holding():
            return self.run('xclip', '-o', '-selection', 'clipboard',
                            *(('-t', target) if target else ()), check=False)

        # A program that owned the clipboard before may still be answering for it.
        wait_until(lambda: holding() == sentinel, STEP_TIMEOUT, 'the clipboard to change hands')
        self.key(*keys)

        def copied():
            text = holding()
            return text if text != sentinel else None

        return wait_until(copied, STEP_TIMEOUT, 'the clipboard')

    def paste(self, text):
        """Puts text in the clipboard as UTF-8 and presses Ctrl+V."""
        # xclip keeps serving it in the background until another client takes the clipboard.
        subprocess.run(['xclip', '-i', '-selection', 'clipboard', '-t', 'UTF8_STRING'],
                       env=self.env, input=text.encode(), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, timeout=STEP_TIMEOUT)
        self.key('ctrl+v')


def wine_env():
    """The Wine prefix and options of this process's environment (WINEPREFIX, WINEDEBUG, ...)."""
    return {k: v for k, v in os.environ.items() if k.startswith('WINE')}


def wait_for_wine_desktop_end(timeout=START_TIMEOUT):
    """Waits until no Wine desktop (explorer.exe) of WINEPREFIX runs. The desktop is started by
    the first program with a window and lives on the X display of that program: a program started
    on another display before it has ended would get no working window."""
    prefix = ('WINEPREFIX=' + os.environ['WINEPREFIX']).encode()

    def desktop_ended():
        for pid in filter(str.isdigit, os.listdir('/proc')):
            try:
                with open(f'/proc/{pid}/cmdline', 'rb') as f:
                    command = f.read()
                with open(f'/proc/{pid}/environ', 'rb') as f:
                    environment = f.read().split(b'\0')
            except OSError:  # gone, or not ours to read
                continue
            if b'explorer.exe' in command and prefix in environment:
                return False
        return True

    wait_until(desktop_ended, timeout, 'the Wine desktop of another X session to end')


def make_home(home):
    """Prepares an empty home for App: only the private runtime folder that XDG asks for."""
    os.mkdir(os.path.join(home, '.runtime'), mode=0o700)


class App:
    """One onecid-gui process, started with a clean environment in the given home (see make_home)
    and working folder; through a launcher such as wine, with the variables of env added."""

    def __init__(self, session, exe, home, cwd, launcher=(), extra_env=None):
        self.session = session
        env = dict(session.env, HOME=home, QT_QPA_PLATFORM='xcb',
                   XDG_CONFIG_HOME=os.path.join(home, '.config'),
                   XDG_CACHE_HOME=os.path.join(home, '.cache'),
                   XDG_DATA_HOME=os.path.join(home, '.local', 'share'),
                   XDG_STATE_HOME=os.path.join(home, '.local', 'state'),
                   XDG_RUNTIME_DIR=os.path.join(home, '.runtime'))
        # A sanitizer build reads its options from the environment; its list of suppressed leaks
        # is no message of the program.
        env.update({k: v for k, v in os.environ.items() if k.endswith('SAN_OPTIONS')})
        if 'LSAN_OPTIONS' in env:
            env['LSAN_OPTIONS'] += ':print_suppressions=0'
        env.update(extra_env or {})
        self.stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen([*launcher, exe], cwd=cwd, env=env,
                                        stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr)

    def window(self):
        """The program's window, found by its caption once it is shown."""
        return self.session.window('--pid', str(self.process.pid),
                                   '--name', '^' + ere_escape(CAPTION) + '$')

    def wait(self, timeout=STEP_TIMEOUT):
        """Waits for the process to end; returns its exit status and what it wrote to stderr."""
        status = self.process.wait(timeout)
        self.stderr.seek(0)
        return status, self.stderr.read().decode(errors='replace')

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
