#!/usr/bin/python3
"""Start-up time and idle CPU of the window programs, measured under Xvfb.

usage: bench/window/measure.py [--build-dir build] [--programs mesh200,mesh350,meshsolo]
                               [--runs 10] [--seconds 10] [--audio default|disk|dummy]

Start-up: from just before the program is started until the window first shows the first prompt
complete. The screen is grabbed over and over and compared with what it shows once it has
settled; the prompt appeared between the start of the last grab without it and the end of the
first grab with it, and both times are given.
Idle CPU: the program's own user and system time (from /proc) over a stretch of waiting, in
each state: at the first prompt, during the end-of-picture signal (the tone every 1.5 s), and at
the choice prompt (once the sound device has closed, 2 s after the last tone); and while a
picture is drawn slowly (--draw-time), a frame at each refresh of the display.
First tone (with --audio disk, under strace): from the moment the picture is complete and the
signal starts, as tests/faults/window_run tells it on stdout, to the first sample of the tone,
when the disk driver opens its recording and starts playing; the median of the runs.
Needs Xvfb, xdotool, strace and Debian's python3 with numpy and PIL.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import ImageGrab

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, 'tests', 'window'))
from xdisplay import Display, Failure  # noqa: E402


class Program:
    def __init__(self, command, display, audio, workdir, name=None):
        self.env = dict(os.environ, DISPLAY=display)
        self.env.pop('SDL_VIDEODRIVER', None)
        self.audio = os.path.join(workdir, 'audio.raw')
        if os.path.exists(self.audio):
            os.remove(self.audio)
        if audio == 'disk':
            self.env.update(SDL_AUDIODRIVER='disk', SDL_DISKAUDIOFILE=self.audio)
        elif audio == 'dummy':
            self.env['SDL_AUDIODRIVER'] = 'dummy'
        self.name = name or os.path.basename(command[0])
        self.display = display
        self.started = time.monotonic()
        self.process = subprocess.Popen(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
        self.window = None

    def find_window(self, timeout=5):
        out = subprocess.run(['timeout', str(timeout), 'xdotool', 'search', '--sync', '--name', f'^{self.name}$'],
                             env=self.env, capture_output=True, text=True).stdout.split()
        if not out:
            raise SystemExit(f'{self.name}: no window appeared')
        self.window = out[0]
        subprocess.run(['xdotool', 'windowfocus', '--sync', self.window], env=self.env, check=True)

    def keys(self, *names):
        for name in names:
            subprocess.run(['xdotool', 'key', name], env=self.env, check=True)

    def cpu_seconds(self):
        with open(f'/proc/{self.process.pid}/stat') as f:
            fields = f.read().rsplit(')', 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')

    def idle_cpu(self, seconds):
        before_cpu, before = self.cpu_seconds(), time.monotonic()
        time.sleep(seconds)
        return 100.0 * (self.cpu_seconds() - before_cpu) / (time.monotonic() - before)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(10)


def grab(display):
    return np.asarray(ImageGrab.grab(xdisplay=display))


def start_up(path, display, audio, workdir):
    """When the first prompt was first seen complete: (the latest time it was not yet there, the
    earliest time it was), in seconds from just before the program started. A grab of the screen
    catches it at some moment between the grab's start and end, so the first figure is the start
    of the grab before the one that showed it, and the second the end of that one."""
    program = Program([path], display, audio, workdir)
    grabs = []
    while time.monotonic() - program.started < 1.5:
        before = time.monotonic() - program.started
        image = grab(display)
        grabs.append((before, time.monotonic() - program.started, image))
    settled = grab(display)
    program.stop()
    if not settled.any():
        raise SystemExit(f'{program.name}: the window stayed black')
    for i, (before, after, image) in enumerate(grabs):
        if np.array_equal(image, settled):
            return (grabs[i - 1][0] if i > 0 else 0.0), after
    raise SystemExit(f'{program.name}: the screen did not settle within 1.5 s')


def idle(path, display, audio, workdir, seconds):
    program = Program([path], display, audio, workdir)
    program.find_window()
    time.sleep(1)
    figures = {'prompt': program.idle_cpu(seconds)}
    program.keys('Return', 'Return', 'Return')
    time.sleep(1)
    figures['signal'] = program.idle_cpu(seconds)
    program.keys('x')
    time.sleep(4)  # the signal's last period ends, and the sound device closes 2 s after its last tone
    figures['choice'] = program.idle_cpu(seconds)
    program.keys('e')
    status = program.process.wait(10)
    if status != 0:
        raise SystemExit(f'{program.name}: exit status {status} after E')
    return figures


def drawing_cpu(path, display, audio, workdir, seconds):
    """CPU % while a picture is drawn over more than `seconds` (--draw-time)."""
    program = Program([path, '--draw-time', str(seconds + 3)], display, audio, workdir)
    program.find_window()
    time.sleep(1)
    program.keys('Return', 'Return', 'Return')
    time.sleep(1)
    cpu = program.idle_cpu(seconds)
    program.stop()
    return cpu


def first_tone(build_dir, name, display, workdir):
    """Seconds from the start of the signal to the first sample of its tone (disk driver), read
    from the system calls' times under strace: from window_run's "drawn" line, written just
    before the first tone is started, to the disk driver's opening of its recording, after which
    its audio thread plays the first samples at once."""
    run = os.path.join(build_dir, 'tests', 'faults', 'window_run')
    trace = os.path.join(workdir, 'trace')
    program = Program(['strace', '-f', '-ttt', '-e', 'trace=write,openat', '-o', trace, run, '--build', name],
                      display, 'disk', workdir, name=name)
    try:
        program.find_window()
        program.keys('Return', 'Return', 'Return')
        for line in program.process.stdout:
            if line.startswith('drawn'):
                break
        program.keys('x')  # the signal ends after its first period; then E
        for line in program.process.stdout:
            if line.startswith('choice'):
                program.keys('e')
                break
        program.process.wait(10)
    finally:
        program.stop()
    drawn = opened = None
    with open(trace) as f:
        for line in f:
            fields = line.split(None, 2)
            if len(fields) < 3:
                continue
            when, call = float(fields[1]), fields[2]
            if drawn is None and call.startswith('write(1, "drawn'):
                drawn = when
            elif drawn is not None and call.startswith('openat(') and program.audio in call:
                opened = when
                break
    if drawn is None or opened is None:
        raise SystemExit(f'{name}: no tone seen in the trace')
    return opened - drawn


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build-dir', default='build')
    parser.add_argument('--programs', default='mesh200,mesh350,meshsolo')
    parser.add_argument('--runs', type=int, default=10)
    parser.add_argument('--seconds', type=float, default=10)
    parser.add_argument('--audio', choices=['default', 'disk', 'dummy'], default='default')
    args = parser.parse_args()

    try:
        screen = Display()
    except Failure as f:
        raise SystemExit(str(f))
    display = screen.name
    try:
        with tempfile.TemporaryDirectory() as workdir:
            print(f'display {display}, audio driver: {args.audio}, {args.runs} start-ups, '
                  f'{args.seconds:g} s per idle state')
            print('start-up: the first prompt appeared between the two times (ms after the start)')
            print(f'{"program":10} {"median":>15} {"slowest":>15} {"CPU % at prompt":>16} {"in signal":>10} '
                  f'{"at choice":>10} {"drawing":>8} {"first tone (ms)":>16}')
            for name in args.programs.split(','):
                path = os.path.join(args.build_dir, 'bin', name)
                times = [start_up(path, display, args.audio, workdir) for _ in range(args.runs)]
                low = statistics.median(t[0] for t in times) * 1000
                high = statistics.median(t[1] for t in times) * 1000
                slowest = max(times, key=lambda t: t[1])
                cpu = idle(path, display, args.audio, workdir, args.seconds)
                cpu['drawing'] = drawing_cpu(path, display, args.audio, workdir, args.seconds)
                tone = '-'
                if args.audio == 'disk' and shutil.which('strace'):
                    delays = [first_tone(args.build_dir, name, display, workdir) for _ in range(args.runs)]
                    tone = f'{1000 * statistics.median(delays):.1f}'
                print(f'{name:10} {low:6.0f} to {high:4.0f} {1000 * slowest[0]:6.0f} to {1000 * slowest[1]:4.0f} '
                      f'{cpu["prompt"]:16.2f} {cpu["signal"]:10.2f} {cpu["choice"]:10.2f} {cpu["drawing"]:8.2f} '
                      f'{tone:>16}', flush=True)
            print(f'load average at the end: {os.getloadavg()[0]:.2f}')
    finally:
        screen.close()


if __name__ == '__main__':
    sys.exit(main())
