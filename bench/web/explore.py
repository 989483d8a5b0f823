#!/usr/bin/python3
"""How fast Explore redraws: the time from a control's input event to the new picture on the canvas,
in headless Chromium on loopback, for every demonstration of every program at the largest
densities, without and with DevTools' CPU throttling.

usage: bench/web/explore.py [--web-dir build-web] [--steps 40] [--throttle 1 4] [--size 1280x900]

For each program and demonstration, Explore is opened at line density 8, dot density 64 (8 in
mesh350's and meshsolo's demonstration 9, the most it takes there) and 45 degrees, and the angle is
changed `steps` times in two ways: by the angle slider's arrow keys (each key an input event) and by
a drag across the picture (each pointer move one). The page times each change itself, from the
event's time stamp to the moment the picture is on the canvas (mesh.explore.times), and the part
of that from the moment the event reached the page (mesh.explore.work): the browser hands pointer
moves on at its next frame, a wait of up to a frame that no page can shorten, while a key's input
event comes at once. Printed, as a table: the median and the 90th percentile of each for each
program's twelve pictures, and each program's slowest picture (its largest, by this measure: the
slower of the keys' median and the drag's part) against the goal, a median of at most 16 ms.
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
    """The changes' times from their input events, and the page's own part of each."""
    browser.evaluate('mesh.explore.times.length = 0; mesh.explore.work.length = 0')
    for step in range(steps):
        act(step)
    return browser.evaluate('[mesh.explore.times.slice(), mesh.explore.work.slice()]')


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
    return by_keys(browser, steps), by_drag(browser, steps)  # each: (from the event, the page's part)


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
    cell = lambda v: f'{statistics.median(v):.1f} / {percentile(v, 0.9):.1f}'  # noqa: E731
    try:
        canvas = None
        for rate in args.throttle:
            browser.call('Emulation.setCPUThrottlingRate', rate=rate)
            print(f'\nCPU throttling {rate:g}x, load average {os.getloadavg()[0]:.1f} at the start; ms, median / 90th '
                  f'percentile of {args.steps} changes')
            print('| program | demo | keys: input event to picture | drag: pointer event to picture | '
                  'drag: the page\'s part |')
            print('|---|---:|---:|---:|---:|')
            for program in PROGRAMS:
                slowest = (None, 0.0)
                for demo in range(1, 13):
                    (keys, _), (drag, drag_work) = measure(browser, site, program, demo, args.steps)
                    canvas = canvas or browser.evaluate('[document.getElementById("explore-canvas").width, '
                                                        'document.getElementById("explore-canvas").height]')
                    print(f'| {program} | {demo} | {cell(keys)} | {cell(drag)} | {cell(drag_work)} |')
                    worst = max(statistics.median(keys), statistics.median(drag_work))
                    if worst > slowest[1]:
                        slowest = (demo, worst)
                print(f'| {program} | slowest: {slowest[0]} | {slowest[1]:.1f} '
                      f'({"within" if slowest[1] <= GOAL_MS else "beyond"} {GOAL_MS} ms) | | |')
        print(f'\nThe canvas: {canvas[0]}x{canvas[1]} pixels in a window of {width}x{height} CSS pixels.')
    finally:
        browser.close()
        site.close()


if __name__ == '__main__':
    main()
