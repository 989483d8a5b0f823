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
