#!/usr/bin/python3
"""End-to-end checks of the programs in a real window, each on an Xvfb display of its own.

usage: window_e2e.py --bin-dir BUILD_DIR [--windows-bin-dir DIR] CHECK

CHECK is one of:
  picture       mesh200: three Enters, the picture beeps; the window shows what meshshot saves
                for the same keys (the scale undone); the tone's frequency and period, recorded
                through SDL's disk audio driver; a key, E: exit status 0
  fullscreen    mesh200 on a display without a window manager: F11 gives a frameless window that
                covers the display and shows the whole picture; F11 again the window as it was,
                in its place and at its size, showing the same
  icon          each program's window shows the desktop its icon, the picture of its desktop entry
  depths        displays of 30-bit colour (meshsolo) and of 8-bit indexed colour, which shows 16
                colours (mesh350): each runs there as anywhere, the picture and the choice as
                meshshot saves them, E: exit status 0
  small-display meshsolo on a 320x240 display: status 1 before any prompt, one line on stderr
  huge-window   mesh350 drawing a picture over an hour, its window made 12000x12000 and then
                1280x960 again: the program's memory grows with the window and comes back to at
                most 200 MB, and at the huge size it is not busy (its frames less often)
  stretched-window mesh350 in a 4800x3600 window, larger than the largest picture the console
                scales to: the picture stretched to it is the screen at each screen pixel's centre
  windows       the three Windows programs of --windows-bin-dir under wine (tools/dev test
                windows): three Enters and a key, and the window at the choice is, pixel for
                pixel, what meshshot --shape display saves for the same keys at the window's size;
                E: exit status 0. SIGINT, which wine hands to the console's control handler as
                Ctrl+C: mesh200.exe ends with status 130 and its line, and meshshot.exe in the
                middle of a long run too, leaving no temporary and every screen whole.
Closing the window, signals and a missing display are tried in every state of the program by
tests/faults/window.
Needs Xvfb, xdotool and Debian's python3 with numpy and PIL.
"""
import argparse
import io
import os
import signal
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image, ImageGrab

from xdisplay import AudioClock, Display, Failure, check, tone_times, tones, window_icon

SIXTEEN = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
           (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
           (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
           (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]
TWO = [(0, 0, 0), (0xFF, 0xFF, 0xFF)]
MODES = {'mesh200': (640, 200, 8, TWO), 'mesh350': (640, 350, 14, SIXTEEN), 'meshsolo': (640, 480, 14, SIXTEEN)}


class Program:
    def __init__(self, args, name, display, workdir, path=None, arguments=()):
        self.name = name
        self.env = dict(os.environ)
        for k in ('SDL_VIDEODRIVER', 'SDL_AUDIODRIVER', 'WAYLAND_DISPLAY'):
            self.env.pop(k, None)
        if display is None:
            self.env.pop('DISPLAY', None)
        else:
            self.env['DISPLAY'] = display.name
        self.audio = os.path.join(workdir, f'{name}-audio.raw')
        self.env.update(SDL_AUDIODRIVER='disk', SDL_DISKAUDIOFILE=self.audio)
        self.process = subprocess.Popen([path or os.path.join(args.bin_dir, 'bin', name), *arguments], env=self.env,
                                        cwd=workdir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.window = None

    def find_window(self, seconds=5):
        found = subprocess.run(['timeout', str(seconds), 'xdotool', 'search', '--sync', '--name', f'^{self.name}$'],
                               env=self.env, capture_output=True, text=True).stdout.split()
        check(found, f'{self.name}: no window appeared')
        self.window = found[0]
        subprocess.run(['xdotool', 'windowfocus', '--sync', self.window], env=self.env, check=True)

    def keys(self, *names):
        subprocess.run(['xdotool', 'key', '--delay', '30', *names], env=self.env, check=True)

    def geometry(self):
        """The window's place and size on the display: (x, y, width, height)."""
        geometry = dict(line.split('=') for line in subprocess.run(
            ['xdotool', 'getwindowgeometry', '--shell', self.window], env=self.env,
            capture_output=True, text=True, check=True).stdout.split())
        return tuple(int(geometry[k]) for k in ('X', 'Y', 'WIDTH', 'HEIGHT'))

    def screenshot(self):
        x, y, w, h = self.geometry()
        try:
            return np.asarray(ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=self.env['DISPLAY']).convert('RGB'))
        except OSError:  # a depth other than 24 bits, which PIL cannot take: ImageMagick's import can
            png = subprocess.run(['import', '-window', self.window, '-depth', '8', 'PNG24:-'], env=self.env,
                                 capture_output=True, check=True).stdout
            return np.asarray(Image.open(io.BytesIO(png)).convert('RGB'))

    def wait(self, seconds, what):
        try:
            status = self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            raise Failure(f'{self.name} still runs {seconds} s after {what}')
        # SDL's disk audio driver, which records the tones here, announces itself on stderr.
        self.stderr = ''.join(line for line in self.process.stderr.readlines()
                              if not line.startswith('CRITICAL: ') or 'disk' not in line and 'Writing to file' not in line)
        return status

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def picture_rect(width, height):
    """The 4:3 rectangle the window shows the screen in (as the console computes it)."""
    if width * 3 >= height * 4:
        h = height
        w = min(max(1, (height * 4 + 1) // 3), width)
    else:
        w = width
        h = min(max(1, (width * 3 + 2) // 4), height)
    return (width - w) // 2, (height - h) // 2, w, h


def unscaled(shot, mode):
    """The screen's colours back from a screenshot: the colour at the centre of each screen pixel."""
    sw, sh = mode[0], mode[1]
    x0, y0, w, h = picture_rect(shot.shape[1], shot.shape[0])
    xs = x0 + (2 * np.arange(sw) + 1) * w // (2 * sw)
    ys = y0 + (2 * np.arange(sh) + 1) * h // (2 * sh)
    return shot[np.ix_(ys, xs)]


def expected_screen(args, build, keys, workdir, name):
    out = os.path.join(workdir, 'shots')
    subprocess.run([os.path.join(args.bin_dir, 'bin', 'meshshot'), '--build', build, '--keys', keys, '--out', out],
                   check=True, capture_output=True)
    indexed = np.asarray(Image.open(os.path.join(out, name)))
    return np.array(MODES[build][3], dtype=np.uint8)[indexed]


def compare(got, expected, what):
    wrong = np.argwhere(np.any(got != expected, axis=2))
    check(len(wrong) == 0, f'{what}: {len(wrong)} pixels differ, the first at (column, row) '
                           f'{tuple(wrong[0][::-1]) if len(wrong) else None}')


def wait_until(condition, seconds, what):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        if condition():
            return
        time.sleep(0.05)
    raise Failure(f'{what} did not happen within {seconds} s')


def check_picture(args, workdir):
    display = Display()
    program = Program(args, 'mesh200', display, workdir)
    clock = AudioClock(program.audio)
    try:
        program.find_window()
        program.keys('Return', 'Return', 'Return')
        mode = MODES['mesh200']
        choice = expected_screen(args, 'mesh200', r'\n\n\nxE', workdir, '001-demo01.png')
        cell = mode[2]
        # The picture is drawn at once and the tone sounds every 1.5 s; the limits are for a hang.
        wait_until(lambda: np.array_equal(unscaled(program.screenshot(), mode)[:-cell], choice[:-cell]), 30,
                   'the picture')
        check(not unscaled(program.screenshot(), mode)[-cell:].any(), 'the bottom text row is not blank during the signal')
        time.sleep(3.2)  # three tones at least (about 0, 1.5 and 3 s after the picture)
        program.keys('x')
        wait_until(lambda: unscaled(program.screenshot(), mode)[-cell:].any(), 30, 'the choice prompt')
        compare(unscaled(program.screenshot(), mode), choice, 'the window at the choice')
        program.keys('e')
        status = program.wait(30, 'E')
        check(status == 0, f'exit status {status} after E, stderr: {program.stderr}')
        check(program.stderr == '', f'stderr after E: {program.stderr!r}')

        found = tones(program.audio)
        check(len(found) >= 3, f'{len(found)} tones recorded, expected at least 3')
        for start, length, frequency in found:
            check(abs(frequency - 1000) < 5, f'a tone of {frequency:.1f} Hz')
            check(abs(length - 2 / 18.2) < 0.002, f'a tone of {length * 1000:.1f} ms')
        clock.stop()
        periods = np.diff(tone_times(program.audio, clock))
        check(all(1.45 < p < 1.65 for p in periods), f'tone periods {periods}')
        print(f'tones: {len(found)}, {found[0][2]:.1f} Hz, {found[0][1] * 1000:.1f} ms, '
              f'periods {", ".join(f"{p:.3f}" for p in periods)} s')
    finally:
        clock.stop()
        program.stop()
        display.close()


def check_fullscreen(args, workdir):
    display = Display('1280x1024')
    program = Program(args, 'mesh200', display, workdir)
    try:
        program.find_window()
        program.keys('Return', 'Return', 'Return')
        mode = MODES['mesh200']
        cell = mode[2]
        # During the signal: the picture, the bottom text row still blank.
        picture = expected_screen(args, 'mesh200', r'\n\n\nxE', workdir, '001-demo01.png')[:-cell]
        shows_picture = lambda: np.array_equal(unscaled(program.screenshot(), mode)[:-cell], picture)  # noqa: E731
        wait_until(shows_picture, 30, 'the picture in the window')
        windowed = program.geometry()
        for press, place, what in (('F11', (0, 0, 1280, 1024), 'the window covering the display'),
                                   ('F11', windowed, 'the window back in its place at its size')):
            program.keys(press)
            wait_until(lambda: program.geometry() == place, 30, what)
            wait_until(shows_picture, 30, f'the whole picture in {what}')
            print(f'{what}: {program.geometry()}, the whole picture')
        program.keys('x', 'e')
        status = program.wait(30, 'E')
        check(status == 0, f'exit status {status} after E, stderr: {program.stderr}')
    finally:
        program.stop()
        display.close()


def check_depths(args, workdir):
    """On displays whose colours SDL's renderer cannot draw in, the window shows the picture all
    the same (Xlib draws it), and it is the window of the program, not one that goes at once."""
    for depth, name in ((30, 'meshsolo'), (8, 'mesh350')):
        display = Display('1280x1024', depth=depth)
        program = Program(args, name, display, workdir)
        try:
            program.find_window()
            program.keys('Return', 'Return', 'Return')
            mode = MODES[name]
            cell = mode[2]
            # All but the bottom text row, where the choice prompt comes (meshsolo's text rows end at 350).
            prompt = np.arange(mode[1]) // cell == (350 if name == 'meshsolo' else mode[1]) // cell - 1
            choice = expected_screen(args, name, r'\n\n\nxE', workdir, '001-demo01.png')
            wait_until(lambda: np.array_equal(unscaled(program.screenshot(), mode)[~prompt], choice[~prompt]), 30,
                       f'{depth}-bit colour: the picture')
            program.keys('x')
            wait_until(lambda: np.array_equal(unscaled(program.screenshot(), mode), choice), 30,
                       f'{depth}-bit colour: the choice prompt')
            program.keys('e')
            status = program.wait(30, 'E')
            check(status == 0 and program.stderr == '', f'{depth}-bit colour: exit status {status} after E, '
                                                        f'stderr {program.stderr!r}')
            print(f'{name} on a display of {depth}-bit colour: the picture and the choice as meshshot saves them, '
                  f'status 0 after E')
        finally:
            program.stop()
            display.close()


def check_icon(args, workdir):
    display = Display()
    try:
        for name in MODES:
            program = Program(args, name, display, workdir)
            try:
                program.find_window()
                icon = window_icon(display, program.window)
                check(icon is not None, f'{name}: the window has no icon')
                size = icon.shape[0]
                entry = os.path.join(args.bin_dir, 'packaging', 'icons', f'{size}x{size}', f'{name}.png')
                compare(icon, np.asarray(Image.open(entry).convert('RGB')), f'{name}: the window icon against {entry}')
                print(f'{name}: a {icon.shape[1]}x{size} window icon, the desktop entry\'s')
            finally:
                program.stop()
    finally:
        display.close()


def check_small_display(args, workdir):
    display = Display('320x240')
    try:
        program = Program(args, 'meshsolo', display, workdir)
        status = program.wait(30, 'starting on a 320x240 display')
        lines = program.stderr.splitlines()
        check(status == 1, f'exit status {status} on a 320x240 display')
        check(len(lines) == 1 and lines[0].startswith('meshsolo: ') and '640x480' in lines[0],
              f'stderr on a 320x240 display: {program.stderr!r}')
        found = subprocess.run(['xdotool', 'search', '--name', '^meshsolo$'], env=program.env,
                               capture_output=True, text=True).stdout.split()
        check(not found, 'a window was left behind')
        print(lines[0])
    finally:
        display.close()


def resident_mb(pid):
    """The process's resident memory, in MB."""
    with open(f'/proc/{pid}/status') as f:
        return next(int(line.split()[1]) for line in f if line.startswith('VmRSS:')) / 1024


def processor_seconds(pid):
    """The processor time the process has used, user and system."""
    with open(f'/proc/{pid}/stat') as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def check_huge_window(args, workdir):
    display = Display()
    program = Program(args, 'mesh350', display, workdir, arguments=('--draw-time', '3600'))
    try:
        program.find_window()
        pid = program.process.pid
        program.keys('Return', 'Return', 'Return')  # a picture drawn over an hour
        start = resident_mb(pid)

        def resize(width, height):
            subprocess.run(['xdotool', 'windowsize', program.window, str(width), str(height)], env=program.env,
                           check=True)
            wait_until(lambda: program.geometry()[2:] == (width, height), 30, f'the window at {width}x{height}')

        resize(12000, 12000)
        # The window's own pixels at that size are 576 MB: the memory shows that it was drawn.
        wait_until(lambda: resident_mb(pid) > start + 200, 60, 'the window drawn at 12000x12000')
        huge = resident_mb(pid)
        before, at = processor_seconds(pid), time.monotonic()
        time.sleep(3)
        busy = (processor_seconds(pid) - before) / (time.monotonic() - at)
        check(busy < 0.6, f'at 12000x12000 the program uses {busy:.0%} of a processor')

        resize(1280, 960)
        try:
            wait_until(lambda: resident_mb(pid) <= 200, 60, 'the memory back to 200 MB')
        except Failure:
            raise Failure(f'{start:.0f} MB at 1280x960, {huge:.0f} MB at 12000x12000, still {resident_mb(pid):.0f} MB '
                          f'back at 1280x960')
        check(program.process.poll() is None, f'the program ended: status {program.process.poll()}')
        print(f'memory: {start:.0f} MB at 1280x960, {huge:.0f} MB at 12000x12000 ({busy:.0%} of a processor), '
              f'{resident_mb(pid):.0f} MB back at 1280x960')
    finally:
        program.stop()
        display.close()


def check_stretched_window(args, workdir):
    """A window larger than the largest picture the console scales to: the picture stretched to it."""
    display = Display('4800x3600')
    program = Program(args, 'mesh350', display, workdir)
    try:
        program.find_window()
        for command in (['windowmove', program.window, '0', '0'], ['windowsize', program.window, '4800', '3600']):
            subprocess.run(['xdotool', *command], env=program.env, check=True)
        wait_until(lambda: program.geometry() == (0, 0, 4800, 3600), 30, 'the window at 4800x3600')
        mode = MODES['mesh350']
        choice = expected_screen(args, 'mesh350', r'\n\n\nxE', workdir, '001-demo01.png')
        cell = mode[2]
        program.keys('Return', 'Return', 'Return')
        wait_until(lambda: np.array_equal(unscaled(program.screenshot(), mode)[:-cell], choice[:-cell]), 60,
                   'the stretched picture')
        program.keys('x')
        wait_until(lambda: unscaled(program.screenshot(), mode)[-cell:].any(), 30, 'the choice prompt')
        compare(unscaled(program.screenshot(), mode), choice, 'the stretched window at the choice')
        program.keys('e')
        status = program.wait(30, 'E')
        check(status == 0, f'exit status {status} after E, stderr: {program.stderr}')
        print('the picture stretched to a 4800x3600 window is the screen, pixel for pixel at their centres')
    finally:
        program.stop()
        display.close()


def check_windows(args, workdir):
    check(args.windows_bin_dir, 'the check windows needs --windows-bin-dir')
    display = Display()
    try:
        for name in MODES:
            exe = os.path.abspath(os.path.join(args.windows_bin_dir, f'{name}.exe'))
            program = Program(args, name, display, workdir, path='wine', arguments=(exe,))
            try:
                # wine starts its server and its desktop's processes first; only a hang takes a minute.
                program.find_window(60)
                _, _, width, height = program.geometry()
                out = os.path.join(workdir, f'{name}-shots')
                subprocess.run([os.path.join(args.bin_dir, 'bin', 'meshshot'), '--build', name, '--keys', r'\n\n\nxE',
                                '--shape', 'display', '--display-size', f'{width}x{height}', '--out', out],
                               check=True, capture_output=True)
                choice = np.asarray(Image.open(os.path.join(out, '001-demo01-display.png')).convert('RGB'))
                program.keys('Return', 'Return', 'Return', 'x')  # x waits for the signal's first period
                try:
                    wait_until(lambda: np.array_equal(program.screenshot(), choice), 60, 'the picture with the choice')
                except Failure:
                    compare(program.screenshot(), choice, f'{name}.exe at the choice against meshshot --shape display')
                program.keys('e')
                status = program.wait(60, 'E')
                check(status == 0, f'{name}.exe: exit status {status} after E, stderr: {program.stderr!r}')
                print(f'{name}.exe under wine: the window at the choice, {width}x{height}, is what meshshot --shape '
                      f'display saves, pixel for pixel; E: status 0')
            finally:
                program.stop()
        # wine hands a SIGINT to the console's control handler, as Ctrl+C in a console on Windows.
        program = Program(args, 'mesh200', display, workdir, path='wine',
                          arguments=(os.path.abspath(os.path.join(args.windows_bin_dir, 'mesh200.exe')),))
        try:
            program.find_window(60)
            program.process.send_signal(signal.SIGINT)
            status = program.wait(60, 'SIGINT')
            check(status == 130 and program.stderr.strip() == 'mesh200: stopped by SIGINT',
                  f'mesh200.exe after SIGINT: status {status}, stderr {program.stderr!r}')
            print('mesh200.exe under wine, SIGINT (Ctrl+C): status 130, "mesh200: stopped by SIGINT"')
        finally:
            program.stop()
    finally:
        display.close()
    check_windows_meshshot_stop(args, workdir)


def check_windows_meshshot_stop(args, workdir):
    """meshshot.exe stopped by Ctrl+C (SIGINT under wine) in the middle of a long run: status 130, its
    line, no temporary file left and every screen's files all there."""
    keys = os.path.join(workdir, 'keys.txt')
    with open(keys, 'w') as f:
        f.write('\\n\\n\\nxR' * 20000)
    out = os.path.join(workdir, 'stopped')
    os.mkdir(out)
    process = subprocess.Popen(['wine', os.path.abspath(os.path.join(args.windows_bin_dir, 'meshshot.exe')),
                                '--keys-file', keys, '--out', out], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               text=True)
    try:
        wait_until(lambda: len(os.listdir(out)) >= 40, 60, 'ten runs of meshshot.exe')
        process.send_signal(signal.SIGINT)
        _, err = process.communicate(timeout=60)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    files = os.listdir(out)
    check(process.returncode == 130 and err.startswith('meshshot: stopped by SIGINT'),
          f'meshshot.exe after SIGINT: status {process.returncode}, stderr {err!r}')
    check(not [f for f in files if f.endswith('.tmp')], f'temporaries left: {[f for f in files if f.endswith(".tmp")]}')
    screens = {}
    for f in files:
        screens.setdefault(f.rsplit('.', 1)[0], set()).add(f.rsplit('.', 1)[1])
    check(all(kinds == {'png', 'txt'} for kinds in screens.values()), 'a screen with only some of its files')
    print(f'meshshot.exe under wine, SIGINT after {len(screens)} screens: status 130, no temporary, every screen whole')


CHECKS = {'picture': check_picture, 'fullscreen': check_fullscreen, 'depths': check_depths, 'icon': check_icon,
          'small-display': check_small_display, 'huge-window': check_huge_window,
          'stretched-window': check_stretched_window, 'windows': check_windows}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--bin-dir', required=True)
    parser.add_argument('--windows-bin-dir', help='the Windows programs (check windows; wine runs them)')
    parser.add_argument('check', choices=sorted(CHECKS))
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as workdir:
        try:
            CHECKS[args.check](args, workdir)
        except Failure as failure:
            print(f'FAILED: {failure}', file=sys.stderr)
            return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
