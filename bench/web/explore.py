#!/usr/bin/python3
"""How fast Explore redraws: the time from a control's input event to the new picture on the canvas,
in headless Chromium on loopback, for every demonstration of every program at the largest
densities, without and with DevTools' CPU throttling.

usage: bench/web/explore.py [--web-dir build-web] [--steps 40] [--throttle 1 4] [--size 1280x900]

For each program and demonstration, Explore is opened at line density 8, dot density 64 (8 in
mesh350's and meshsolo's demonstration 9, the most it takes there) and 45 degrees, and the angle is
changed `steps` times in two ways: by the angle slider's arrow keys (each key an input event) and by
a drag across the picture (each pointer move one). The page times each change itself, from the
event's time stamp to the moment the picture is on the canvas (mesh.explore.times). Printed: the
median and the 90th percentile of each, for each program's twelve pictures, and each program's
slowest picture (its largest, by this measure), with the goal: a median of at most 16 ms.
The machine's load average is printed with the figures, which other work on the machine moves.
Needs Debian's chromium and python3-websocket; builds nothing.
"""
import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, 'tests', 'web'))
from browser import Browser, Site  # noqa: E402

PROGRAMS = ['mesh200', 'mesh350', 'meshsolo']
GOAL_MS = 16
READY = ('window.mesh && mesh.explore && mesh.explore.module && mesh.explore.module.meshExplore && '
         'mesh.explore.module.meshExplore.drawn')


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def times_of(browser, act, steps):
    browser.evaluate('mesh.explore.times.length = 0')
    for step in range(steps):
        act(step)
    return browser.evaluate('mesh.explore.times.slice()')


def by_keys(browser, steps):
    browser.evaluate('document.getElementById("explore-angle").focus()')

    def press(_):
        for kind in ('rawKeyDown', 'keyUp'):
            browser.call('Input.dispatchKeyEvent', type=kind, key='ArrowRight', code='ArrowRight',
                         windowsVirtualKeyCode=39)
    return times_of(browser, press, steps)


def by_drag(browser, steps):
    box = browser.evaluate('(() => { const b = document.getElementById("explore-canvas").getBoundingClientRect(); '
                           'return [b.x, b.y, b.width, b.height]; })()')
    x, y = box[0] + box[2] / 4, box[1] + box[3] / 2
    browser.call('Input.dispatchMouseEvent', type='mousePressed', x=x, y=y, button='left', clickCount=1)

    def move(step):
        browser.call('Input.dispatchMouseEvent', type='mouseMoved', x=x + (step + 1) * 4, y=y, button='left',
                     buttons=1)
    times = times_of(browser, move, steps)
    browser.call('Input.dispatchMouseEvent', type='mouseReleased', x=x + steps * 4, y=y, button='left', clickCount=1)
    return times


def measure(browser, site, program, demo, steps):
    dot = 8 if demo == 9 and program != 'mesh200' else 64
    browser.open(f'{site.url}index.html?explore&program={program}&demo={demo}&l=8&D={dot}&angle=45')
    browser.wait_for(READY, f'Explore with {program}')
    return by_keys(browser, steps), by_drag(browser, steps)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--web-dir', default='build-web')
    parser.add_argument('--steps', type=int, default=40)
    parser.add_argument('--throttle', type=float, nargs='+', default=[1, 4])
    parser.add_argument('--size', default='1280x900', help='the browser window, WIDTHxHEIGHT CSS pixels')
    args = parser.parse_args()
    width, height = (int(v) for v in args.size.split('x'))
    site = Site(os.path.join(args.web_dir, 'site'))
    browser = Browser(size=(width, height))
    try:
        canvas = None
        for rate in args.throttle:
            browser.call('Emulation.setCPUThrottlingRate', rate=rate)
            print(f'CPU throttling {rate:g}x, load average {os.getloadavg()[0]:.1f}, '
                  f'input event to picture in ms (median / 90th percentile):')
            for program in PROGRAMS:
                rows = []
                for demo in range(1, 13):
                    keys, drag = measure(browser, site, program, demo, args.steps)
                    canvas = canvas or browser.evaluate('[document.getElementById("explore-canvas").width, '
                                                        'document.getElementById("explore-canvas").height]')
                    rows.append((demo, statistics.median(keys), percentile(keys, 0.9), statistics.median(drag),
                                 percentile(drag, 0.9)))
                cells = '  '.join(f'{d}: {k:.1f}/{k90:.1f} {m:.1f}/{m90:.1f}' for d, k, k90, m, m90 in rows)
                print(f'  {program} (keys, drag)  {cells}')
                slowest = max(rows, key=lambda r: max(r[1], r[3]))
                worst = max(slowest[1], slowest[3])
                print(f'  {program}: slowest picture demonstration {slowest[0]}, median {worst:.1f} ms '
                      f'({"within" if worst <= GOAL_MS else "beyond"} the goal of {GOAL_MS} ms)')
        print(f'The canvas: {canvas[0]}x{canvas[1]} pixels in a window of {width}x{height} CSS pixels.')
    finally:
        browser.close()
        site.close()


if __name__ == '__main__':
    main()
