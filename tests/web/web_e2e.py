#!/usr/bin/python3
"""The programs in a real browser: the site served on loopback, opened in headless Chromium,
typed at over the DevTools protocol, and its canvas compared pixel for pixel with what meshshot
saves for the same keys at the canvas's size.

usage: web_e2e.py --site SITE_DIR --meshshot MESHSHOT --out DIR PROGRAM

PROGRAM is mesh200, mesh350 or meshsolo; its cases are in CASES below. A case is a row of steps,
each some keys and where the page must then stand:
  choice   the choice prompt after a picture: the canvas is meshshot's screen of that run
  prompt   a question with the answer typed so far: the canvas is the question's row of meshshot's
           entry screen and the text cursor after the answer, nothing else
  report   an error report: meshshot's report screen
  end      the run is over (status 0 after E: a black screen; 1 after a report: the report still
           shown), and the page offers to start again
  drawing  a picture drawn slowly, in the middle of it: some of its dots on the canvas, not all
At every stop where the program waits for a key, no timer is pending and no animation frame is
asked for. Keys are typed one by one as the keyboard does, except the steps whose keys start with
'!', which arrive all at once (while the program cannot take any), and steps of their own:
'<again>' presses the page's button that starts the program again, '<size W H>' gives the page a
new size, '<full screen>' clicks the page's full-screen button, '<alt+enter>' leaves the full
screen again with Alt+Enter, which the program does not see, and '<draw S>' sets the page's
drawing time to S seconds. On a mismatch NAME-ACTUAL.png and NAME-EXPECTED.png are written to DIR.
Exit status 77 (skipped) without chromium, the site or the program in it.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SKIP, Browser, Failure, Site, check, script_keys, site_missing  # noqa: E402

TICK = 1 / 18.2
CELL_HEIGHT = {'mesh200': 8, 'mesh350': 14, 'meshsolo': 14}
SCREEN_HEIGHT = {'mesh200': 200, 'mesh350': 350, 'meshsolo': 480}
INK = (255, 255, 255)  # the highest colour number in both palettes

# A run at the defaults, one at the largest densities, one with answers that take the defaults
# (0, out of range) or that the number rule cuts short; R, N, E (small and capital letters), line
# editing, an overflow, starting again and a new page size.
EVERYDAY = [('\\n\\n\\nx', 'choice'), ('R8\\n64\\n45\\n\\u', 'choice'), ('N0\\n-5\\n1000\\nx', 'choice'),
            ('n3.7,9\\n"12,5"\\n 60abc\\nx', 'choice'), ('e', 'end')]
EDITING = [('', 'prompt'), ('12\\b3', 'prompt'), ('\\l\\e7', 'prompt'), ('\\n9\\n', 'prompt'),
           ('1e39\\n', 'report'), ('x', 'end'), ('<again>', 'prompt'), ('\\n\\n\\nx', 'choice'),
           ('<size 900 700>', 'choice'), ('<full screen>', 'choice'), ('<alt+enter>', 'choice'), ('E', 'end')]
# The keyboard buffer holds 15 keys: typed while the program takes none, Enter and 14 more are
# kept. Enter, 14 y and N: the beep takes the first y, the choice ignores the rest, and N, the
# 16th, is lost. Enter, 13 y and N: N, the 15th, goes on to demonstration 2.
FLOODS = [('\\n\\n', 'prompt'), ('!\\n' + 'y' * 14 + 'N', 'choice', '\\n' + 'y' * 14), ('N\\n\\n', 'prompt'),
          ('!\\n' + 'y' * 13 + 'N', 'prompt', '\\n' + 'y' * 13 + 'N'), ('\\e', 'prompt')]

# The page's drawing time: the picture grows over 3 s, the signal follows it, the keys typed
# meanwhile wait, and the finished picture is the one drawn at once.
SLOWLY = [('<draw 3>', 'prompt'), ('\\n\\n\\n', 'drawing'), ('x', 'choice'), ('E', 'end')]

CASES = {
    'mesh200': {'everyday': EVERYDAY, 'editing': EDITING, 'tones': 'tones', 'slowly': SLOWLY},
    'mesh350': {'everyday': EVERYDAY[:2] + [('N\\n\\n\\nx', 'choice'), ('E', 'end')], 'floods': FLOODS},
    # meshsolo at the answers where its extended precision moves pixels, too
    'meshsolo': {'everyday': EVERYDAY[:2] + [('R5\\n33\\n45\\nx', 'choice'), EVERYDAY[2], ('E', 'end')],
                 'editing': EDITING[:6]},
}
# The device pixel ratio each program's page is shown at: the canvas has that many pixels a CSS pixel.
SCALE = {'mesh200': 1.0, 'mesh350': 1.5, 'meshsolo': 1.0}

# Counts the timers and animation frames the page has asked for and not yet had.
TIMER_WATCH = '''
(() => {
  const pending = window.meshPending = {timers: new Set(), frames: new Set()};
  const setTimeout_ = window.setTimeout, clearTimeout_ = window.clearTimeout;
  window.setTimeout = (f, ms, ...rest) => {
    const id = setTimeout_(() => { pending.timers.delete(id); typeof f === 'function' && f(...rest); }, ms);
    pending.timers.add(id);
    return id;
  };
  window.clearTimeout = (id) => { pending.timers.delete(id); clearTimeout_(id); };
  window.setInterval = () => { throw new Error('no repeating timers'); };
  const frame_ = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (f) => {
    const id = frame_((t) => { pending.frames.delete(id); f(t); });
    pending.frames.add(id);
    return id;
  };
})();
'''

CONSOLE = 'mesh.module.meshConsole'
# What the steps check, read at one moment.
STATE = (f'JSON.stringify({{state: {CONSOLE}.state, heard: {CONSOLE}.heard, '
         f'left: {CONSOLE}.keys.length, cursor: {CONSOLE}.cursor, '
         f'status: mesh.status, runs: mesh.runs, '
         f'width: canvas.width, height: canvas.height, scale: devicePixelRatio, '
         f'box: canvas.getBoundingClientRect().toJSON(), '
         f'area: document.getElementById("screen").getBoundingClientRect().toJSON(), '
         f'timers: meshPending.timers.size, frames: meshPending.frames.size}})')
# The canvas is fitted to the screen area: the largest 4:3 box it holds, with a pixel for each
# device pixel of the box (the same rules as the checks after each step).
FITTED = ('(() => { const box = canvas.getBoundingClientRect(), '
          'area = document.getElementById("screen").getBoundingClientRect(); '
          'return Math.abs(box.width * 3 - box.height * 4) <= 4 && '
          '(area.width - box.width < 1 || area.height - box.height < 1) && '
          'canvas.width === Math.round(box.width * devicePixelRatio) && '
          'canvas.height === Math.round(box.height * devicePixelRatio); })()')


class Shots:
    """meshshot's screens for key scripts at display sizes, each run once."""

    def __init__(self, meshshot, program, workdir):
        self.meshshot, self.program, self.workdir, self.runs = meshshot, program, workdir, {}

    def run(self, keys, size):
        if (keys, size) not in self.runs:
            out = os.path.join(self.workdir, f'shots-{len(self.runs)}')
            done = subprocess.run([self.meshshot, '--build', self.program, '--keys', keys, '--out', out, '--shape',
                                   'display', '--display-size', f'{size[0]}x{size[1]}'],
                                  capture_output=True, text=True)
            check(done.returncode in (0, 1, 3), f'meshshot {keys!r}: status {done.returncode}: {done.stderr}')
            self.runs[(keys, size)] = (out, done.stdout.split('\n'))
        return self.runs[(keys, size)]

    def image(self, keys, size, name):
        out, _ = self.run(keys, size)
        return np.asarray(Image.open(os.path.join(out, name)).convert('RGB'))

    def choice(self, keys, size):
        """The screen of the last choice prompt the keys reach."""
        out, lines = self.run(keys, size)
        lines = [line for line in lines if line]
        check(lines, f'meshshot {keys!r} reaches no choice')
        run, demo = lines[-1].split()[:2]
        return self.image(keys, size, f'{run}-demo{demo[5:]}-display.png')

    def last(self, keys, size, suffix):
        """The screen of the last run with that suffix (-entry, -report), and its text."""
        out, _ = self.run(keys, size)
        names = sorted(n for n in os.listdir(out) if n.endswith(f'{suffix}-display.png'))
        check(names, f'meshshot {keys!r} saved no {suffix} screen')
        text = open(os.path.join(out, names[-1].replace('-display.png', '.txt'))).read().split('\n')
        return self.image(keys, size, names[-1]), text


def picture_rect(width, height):
    """The 4:3 rectangle of the screen in an output of that size (as the console places it)."""
    if width * 3 >= height * 4:
        h = height
        w = min(max(1, (height * 4 + 1) // 3), width)
    else:
        w = width
        h = min(max(1, (width * 3 + 2) // 4), height)
    return (width - w) // 2, (height - h) // 2, w, h


def prompt_expected(entry, text, program, cursor, size):
    """The canvas at a question: the entry screen (its questions with the answers as typed) down to
    the question's text row, nothing below it, and the text cursor in the cell after the answer,
    drawn as the window draws it."""
    row, column = cursor['row'], cursor['column']
    line = text[row - 1]
    check('? ' in line, f'the cursor is on row {row}, which reads {line.rstrip()!r}, not a question')
    answer = line[line.index('? ') + 2:].rstrip()
    check(column == line.index('? ') + 3 + len(answer),
          f'the cursor is at column {column}, not after the answer {answer!r} in {line.rstrip()!r}')
    x0, y0, w, h = picture_rect(*size)
    cell, screen_height = CELL_HEIGHT[program], SCREEN_HEIGHT[program]
    expected = np.zeros_like(entry)
    bottom = y0 + (row * cell + cell // 2) * h // screen_height  # in the blank row below the question
    expected[:bottom] = entry[:bottom]
    across = lambda x: x0 + x * w // 640  # noqa: E731
    down = lambda y: y0 + y * h // screen_height  # noqa: E731
    left, base = (column - 1) * 8, min(row * cell, screen_height)
    bar_top = down(base - 2)
    bar_w, bar_h = max(1, across(left + 8) - across(left)), max(1, down(base) - bar_top)
    expected[bar_top:bar_top + bar_h, across(left):across(left) + bar_w] = INK
    return expected


def compare(got, expected, what, out_dir, name):
    """The canvas must be the expected picture, pixel for pixel; otherwise both are saved."""
    if got.shape == expected.shape and not np.any(got != expected):
        return
    Image.fromarray(got).save(os.path.join(out_dir, f'{name}-ACTUAL.png'))
    Image.fromarray(expected.astype(np.uint8)).save(os.path.join(out_dir, f'{name}-EXPECTED.png'))
    if got.shape != expected.shape:
        raise Failure(f'{what}: the canvas is {got.shape[1]}x{got.shape[0]}, expected '
                      f'{expected.shape[1]}x{expected.shape[0]} ({out_dir}/{name}-ACTUAL.png)')
    wrong = np.argwhere(np.any(got != expected, axis=2))
    raise Failure(f'{what}: {len(wrong)} pixels differ, the first at (x, y) {tuple(wrong[0][::-1])}; '
                  f'see {out_dir}/{name}-ACTUAL.png and -EXPECTED.png')


class Page:
    def __init__(self, browser, site, program):
        self.browser, self.program = browser, program
        browser.events.clear()
        browser.open(f'{site.url}?program={program}')
        self.wait_state(('key',), 0, 'the first prompt')
        outside = [e['params']['request']['url'] for e in browser.events
                   if e['method'] == 'Network.requestWillBeSent'
                   and not e['params']['request']['url'].startswith((site.url, 'data:'))]
        check(not outside, f'the page asked for resources from elsewhere: {outside}')

    def state(self):
        return self.browser.evaluate(STATE)

    def wait_state(self, states, heard, what):
        """Waits until the program has been given `heard` keys, has taken them all and waits in one
        of the states (or, for 'ended', the page has the run's status), and the canvas is fitted to
        the screen area as it now is; returns the page's state at that moment. The page fits the
        canvas when the browser next lays it out after the screen area changed (a ResizeObserver),
        so a step that changes the header or the page's keys leaves the old box standing until
        then. A box that never fits is left to the checks to describe."""
        names = json.dumps(list(states))
        done = (f'window.mesh && mesh.module && {CONSOLE} && {CONSOLE}.heard >= {heard} && '
                f'{CONSOLE}.keys.length === 0 && {names}.includes({CONSOLE}.state) && '
                f'({CONSOLE}.state !== "ended" || mesh.status !== null)')
        try:
            return json.loads(self.browser.wait_for(f'({done}) && {FITTED} && {STATE}', what))
        except Failure:
            if not self.browser.evaluate(done):
                raise
            return json.loads(self.state())

    def type(self, keys):
        if keys.startswith('!'):
            events = json.dumps([{'\n': 'Enter', '\x1b': 'Escape', '\b': 'Backspace', 'left': 'ArrowLeft',
                                  'up': 'ArrowUp'}.get(k, k) for k in script_keys(keys[1:])])
            self.browser.evaluate(f'for (const key of {events}) canvas.dispatchEvent('
                                  f'new KeyboardEvent("keydown", {{key, bubbles: true, cancelable: true}}))')
        else:
            for key in script_keys(keys):
                self.browser.press(key)
        return len(script_keys(keys.lstrip('!')))


def run_case(name, steps, browser, site, shots, program, out_dir):
    page = Page(browser, site, program)
    heard = 0
    shot_keys = ''  # meshshot's keys for this run of the program
    for number, step in enumerate(steps, 1):
        keys, stop = step[0], step[1]
        what = f'{program} {name}, step {number} ({keys!r}, {stop})'
        if keys == '<again>':
            runs = json.loads(page.state())['runs']
            browser.evaluate('document.getElementById("again").click()')
            browser.wait_for(f'mesh.runs === {runs + 1} && {CONSOLE}.heard === 0', f'{what}: the run starts again')
            heard, shot_keys = 0, ''
        elif keys in ('<full screen>', '<alt+enter>'):
            waits = browser.evaluate(f'{CONSOLE}.waits')
            if keys == '<full screen>':
                button = json.loads(browser.evaluate(
                    'JSON.stringify(document.getElementById("fullscreen").getBoundingClientRect())'))
                x, y = button['x'] + button['width'] / 2, button['y'] + button['height'] / 2
                for kind in ('mousePressed', 'mouseReleased'):
                    browser.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left', clickCount=1)
            else:
                for kind in ('keyDown', 'keyUp'):
                    browser.call('Input.dispatchKeyEvent', type=kind, key='Enter', code='Enter', modifiers=1,
                                 windowsVirtualKeyCode=13, **({'text': '\r'} if kind == 'keyDown' else {}))
            browser.wait_for(f'(document.fullscreenElement !== null) === {json.dumps(keys == "<full screen>")}',
                             f'{what}: the full screen')
            browser.wait_for(f'{CONSOLE}.waits > {waits} && document.activeElement === canvas',
                             f'{what}: the program redraws, the screen keeps the keys')
            check(browser.evaluate(f'{CONSOLE}.heard') == heard, f'{what}: the program was given a key')
        elif keys.startswith('<draw'):
            browser.evaluate(f'mesh.setDrawTime({float(keys[1:-1].split()[1])})')
        elif keys.startswith('<size'):
            width, height = (int(v) for v in keys[1:-1].split()[1:])
            waits = browser.evaluate(f'{CONSOLE}.waits')
            browser.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
                         deviceScaleFactor=SCALE[program], mobile=False)
            browser.wait_for(f'{CONSOLE}.waits > {waits}', f'{what}: the program redraws')
        else:
            heard += page.type(keys)
            shot_keys += step[2] if len(step) > 2 else keys.lstrip('!')
        states = {'choice': ('key',), 'prompt': ('key',), 'report': ('report',), 'end': ('ended',),
                  'drawing': ('pause',)}[stop]
        now = page.wait_state(states, heard, what)
        size = (now['width'], now['height'])
        box, area = now['box'], now['area']
        check(size == (round(box['width'] * now['scale']), round(box['height'] * now['scale'])),
              f'{what}: the canvas has {size[0]}x{size[1]} pixels for {box["width"]}x{box["height"]} CSS pixels '
              f'at {now["scale"]} device pixels each')
        check(abs(box['width'] * 3 - box['height'] * 4) <= 4 and
              (area['width'] - box['width'] < 1 or area['height'] - box['height'] < 1),
              f'{what}: the canvas ({box["width"]}x{box["height"]}) is not the largest 4:3 box in '
              f'{area["width"]}x{area["height"]}')
        if stop in ('choice', 'prompt', 'report'):
            check(now['timers'] == 0 and now['frames'] == 0,
                  f'{what}: the page waits with {now["timers"]} timers and {now["frames"]} animation frames pending')
        got = np.asarray(browser.canvas_image())
        label = f'{program}-{name}-{number}'
        if stop == 'drawing':
            finished = shots.choice(shot_keys + 'x', size)
            cell_rows = (finished.shape[0] * CELL_HEIGHT[program]) // SCREEN_HEIGHT[program] + 2
            lit, all_lit = (np.count_nonzero(np.any(a[:-cell_rows] != 0, axis=2)) for a in (got, finished))
            check(0 < lit < all_lit, f'{what}: {lit} of the finished picture\'s {all_lit} lit pixels on the canvas')
        elif stop == 'choice':
            compare(got, shots.choice(shot_keys, size), what, out_dir, label)
        elif stop == 'prompt':
            check(now['cursor']['visible'], f'{what}: no text cursor at a question')
            # meshshot's entry screen when Enter answers this question as typed so far, and the rest
            entry, text = shots.last(shot_keys + '\\n\\n\\n', size, '-entry')
            compare(got, prompt_expected(entry, text, program, now['cursor'], size), what, out_dir, label)
        elif stop == 'report':
            report, text = shots.last(shot_keys, size, '-report')
            check(any(line.startswith('Overflow') for line in text), f'{what}: meshshot reports no overflow')
            compare(got, report, what, out_dir, label)
        else:
            status, after_report = now['status'], steps[number - 2][1] == 'report'
            check(status == (1 if after_report else 0), f'{what}: exit status {status}')
            offered = browser.evaluate('!document.getElementById("ended").hidden')
            check(offered, f'{what}: the page does not offer to start again')
            if status == 0:
                compare(got, np.zeros_like(got), what, out_dir, label)
            else:
                compare(got, shots.last(shot_keys, size, '-report')[0], what, out_dir, label)
    return f'{len(steps)} steps'


def run_tones(browser, site, program):
    """The end-of-picture signal: a tone of 1000 Hz for two ticks, every 1.5 s on the page's
    clock, until a key; the first key press has started the page's audio."""
    page = Page(browser, site, program)
    check(browser.evaluate('!document.getElementById("sound").classList.contains("started")'),
          'the page does not say that the sound waits for a key')
    heard = page.type('\\n\\n\\n')
    browser.wait_for(f'{CONSOLE}.tones.length >= 3', 'three tones')
    heard += page.type('x')
    page.wait_state(('key',), heard, 'the choice after the tones')
    tones = browser.evaluate(f'{CONSOLE}.tones')
    check(browser.evaluate('mesh.module.meshAudio instanceof AudioContext'), 'the first key started no audio')
    check(browser.evaluate('document.getElementById("sound").classList.contains("started")'),
          'the page still says that the sound waits for a key')
    for tone in tones:
        check(tone['frequency'] == 1000 and tone['ticks'] == 2 and abs(tone['seconds'] - 2 * TICK) < 1e-9,
              f'a tone of {tone}')
    # The clock is local time, seconds since midnight in whole ticks: each tone's reading is what a
    # clock of the page read then, less a tick at most.
    now = browser.evaluate('(() => { const d = new Date(); return {time: performance.now() / 1000, local: '
                           '((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) + d.getMilliseconds() / 1000}; })()')
    for tone in tones:
        local = (now['local'] - (now['time'] - tone['time'])) % 86400
        check(-0.01 <= (local - tone['clock'] + 43200) % 86400 - 43200 <= TICK + 0.01,
              f'the clock read {tone["clock"]} at a tone, when it was {local:.3f} s since midnight')
    # The signal waits for the first clock reading at least 1.5 s after the one it took just after
    # the tone; a tick of the clock can lie between that reading and the tone's own. The page's
    # own time agrees, give or take a tick and the lateness of a timer.
    clocks = [tone['clock'] for tone in tones]
    periods = [(b - a) % 86400 for a, b in zip(clocks, clocks[1:])]
    check(all(1.5 - TICK - 1e-3 <= p <= 1.5 + 4 * TICK for p in periods), f'tone periods {periods} s')
    times = [b['time'] - a['time'] for a, b in zip(tones, tones[1:])]
    check(all(1.5 - 2 * TICK <= t <= 1.5 + 5 * TICK for t in times), f'tone periods {times} s on the page')
    return f'{len(tones)} tones, periods {", ".join(f"{p:.3f}" for p in periods)} s'


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--site', required=True)
    parser.add_argument('--meshshot', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('program', choices=sorted(CASES))
    args = parser.parse_args()
    missing = site_missing(args.site, args.program)
    if missing:
        print(f'skipped: {missing}')
        return SKIP
    os.makedirs(args.out, exist_ok=True)
    site = Site(args.site)
    browser = Browser(scale=SCALE[args.program])
    try:
        browser.call('Page.addScriptToEvaluateOnNewDocument', source=TIMER_WATCH)
        with tempfile.TemporaryDirectory() as workdir:
            shots = Shots(args.meshshot, args.program, workdir)
            for name, steps in CASES[args.program].items():
                browser.call('Emulation.clearDeviceMetricsOverride')
                if steps == 'tones':
                    result = run_tones(browser, site, args.program)
                else:
                    result = run_case(name, steps, browser, site, shots, args.program, args.out)
                print(f'{args.program} {name}: {result}', flush=True)
    except Failure as failure:
        print(f'FAILED: {failure}', file=sys.stderr)
        return 1
    finally:
        browser.close()
        site.close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
