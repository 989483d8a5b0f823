"""What the window checks and measurements share: an Xvfb display of their own, and the tones
that SDL's disk audio driver recorded, with the moments they were played.

Import it with the folder of this file on sys.path.
"""
import bisect
import os
import subprocess
import threading
import time

import numpy as np

RATE = 48000  # the console's sound: 16-bit samples, one channel


class Failure(Exception):
    """A check that did not hold."""


def check(condition, message):
    if not condition:
        raise Failure(message)


class Display:
    """An Xvfb server of the given size and depth, started now and answering; close() ends it."""

    def __init__(self, size='1280x1024', depth=24):
        # -noreset: a server that starts afresh each time its last client leaves (each xdotool and
        # each grab is a client) refuses connections while it does.
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', f'{size}x{depth}', '-nolisten',
                                      'tcp', '-noreset'], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        number = b''
        while not number.endswith(b'\n'):
            chunk = os.read(read, 16)
            if not chunk:
                os.close(read)
                self.close()
                raise Failure('Xvfb did not start')
            number += chunk
        os.close(read)
        self.name = ':' + number.decode().strip()
        env = dict(os.environ, DISPLAY=self.name)
        for _ in range(50):  # the server answers
            if subprocess.run(['xdotool', 'getdisplaygeometry'], env=env, capture_output=True).returncode == 0:
                return
            time.sleep(0.1)
        self.close()
        raise Failure(f'Xvfb on {self.name} does not answer')

    def close(self):
        self.xvfb.terminate()
        try:
            self.xvfb.wait(5)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()
            self.xvfb.wait()


def window_icon(display, window):
    """The icon a window shows the desktop (_NET_WM_ICON), as an array of rows of RGB pixels, or
    None when it has none."""
    import ctypes
    x11 = ctypes.CDLL('libX11.so.6')
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                       ctypes.c_long, ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    d = x11.XOpenDisplay(display.name.encode())
    check(d, 'cannot open the display to read the icon')
    try:
        actual, form, count, after, data = (ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(),
                                            ctypes.c_void_p())
        x11.XGetWindowProperty(d, int(window), x11.XInternAtom(d, b'_NET_WM_ICON', 0), 0, 1 << 20, 0, 0,
                               ctypes.byref(actual), ctypes.byref(form), ctypes.byref(count), ctypes.byref(after),
                               ctypes.byref(data))
        if not data.value or count.value < 2:
            return None
        # Format 32 comes as longs: the width, the height, then a pixel 0xAARRGGBB each.
        values = np.ctypeslib.as_array(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong)), (count.value,)).copy()
        x11.XFree(data)
    finally:
        x11.XCloseDisplay(d)
    width, height = int(values[0]), int(values[1])
    argb = values[2:2 + width * height].astype(np.uint32).reshape(height, width)
    return np.stack([(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF], axis=2).astype(np.uint8)


class AudioClock:
    """Watches the recording of SDL's disk audio driver grow, so that a sample can be read as the
    moment it was played. The driver paces itself by sleeping after each buffer, so on a busy
    machine it falls behind the real time and a recording's own sample count is no clock: the
    file's growth, timed as it happens, is."""

    def __init__(self, path):
        self.path = path
        self.marks = []  # (monotonic seconds, samples in the file), each time the file grew
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._watch, daemon=True)
        self._thread.start()

    def _watch(self):
        while not self._stop.is_set():
            try:
                samples = os.path.getsize(self.path) // 2
            except OSError:  # not there yet: the sound device opens it
                samples = None
            if samples is not None:
                if self.marks and samples < self.marks[-1][1]:
                    self.marks = []  # the device was opened again, and the file with it
                if not self.marks or samples > self.marks[-1][1]:
                    self.marks.append((time.monotonic(), samples))
            time.sleep(0.002)

    def stop(self):
        self._stop.set()
        self._thread.join()

    def time_of(self, sample):
        """When the sample was played: between the moments the file grew past it and just before."""
        counts = [n for _, n in self.marks]
        after = bisect.bisect_right(counts, sample)
        if after == 0 or after == len(self.marks):
            return None
        (t0, n0), (t1, n1) = self.marks[after - 1], self.marks[after]
        return t0 + (t1 - t0) * (sample - n0) / (n1 - n0)


def tone_times(path, clock):
    """The moments the recorded tones began, on the machine's monotonic clock."""
    times = [clock.time_of(int(round(start * RATE))) for start, _, _ in tones(path)]
    check(None not in times, 'a tone was recorded where the recording was not seen to grow')
    return times


def tones(path):
    """(start in seconds, length in seconds, frequency in Hz) of each burst of sound in the recording."""
    samples = np.fromfile(path, dtype=np.int16)
    sounding = np.flatnonzero(samples)
    if len(sounding) == 0:
        return []
    bursts, start, last = [], sounding[0], sounding[0]
    for i in sounding[1:]:
        if i - last > RATE // 100:  # 10 ms of silence ends a burst
            bursts.append((start, last))
            start = i
        last = i
    bursts.append((start, last))
    found = []
    for a, b in bursts:
        burst = samples[a:b + 1]
        rises = np.count_nonzero((burst[1:] > 0) & (burst[:-1] < 0))
        length = (b + 1 - a) / RATE
        found.append((a / RATE, length, (rises + 1) / length))
    return found
