#!/usr/bin/python3
"""Explore in a real browser: the site served on loopback, opened in headless Chromium with
?explore, against meshshot for the keys that type the same answers.

usage: explore_e2e.py --site SITE_DIR --meshshot MESHSHOT --out DIR CHECK

CHECK is one of
  mesh200, mesh350, meshsolo  random answer sets in all twelve demonstrations, typed into
           Explore's number boxes (numbers in and out of range, fractions, text, blanks, commas):
           Explore's picture is meshshot's outside the choice prompt's text row, its accepted
           values are those meshshot reports, its Save gives meshshot's file byte for byte, and with
           the hidden dots on, its map is meshshot's --hidden map
  hands    by keys (the sliders' arrows, Page Up/Down, Home, End; a key repeat), by touch (a drag
           across the picture, a tap on a switch), for a screen reader (the controls' names and
           values, the description once a repeat or a drag is over, the hidden dots' count), the
           scrubber and its play, an address with bad values, the Link, the canvas at a device
           pixel ratio of 1.5 against meshshot's display picture, the program one tap away, and
           Explore in mesh.html opened from the disk
On a mismatch NAME-ACTUAL.png and NAME-EXPECTED.png are written to DIR. Exit status 77 (skipped)
without chromium or the site.
"""
import argparse
import base64
import io
import json
import os
import random
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SKIP, Browser, Failure, Site, check, site_missing  # noqa: E402

CELL_HEIGHT = {'mesh200': 8, 'mesh350': 14, 'meshsolo': 14}
EXPLORE = 'mesh.explore'
MODULE = 'mesh.explore.module'
DRAWN = f'{MODULE}.meshExplore.drawn'

# Reads the colour numbers of the screen Explore shows (and, with `map`, the hidden-dots map shown) as base64.
READ = '''(() => {
  const m = mesh.explore.module, d = m.meshExplore.drawn, s = m.meshExplore.shown;
  const b64 = (at) => { let t = ''; const bytes = m.HEAPU8.subarray(at, at + d.width * d.height);
    for (let i = 0; i < bytes.length; i += 8192) t += String.fromCharCode(...bytes.subarray(i, i + 8192));
    return btoa(t); };
  return JSON.stringify({pixels: b64(s.pixels), map: s.map ? b64(s.map) : null, width: d.width, height: d.height});
})()'''
SAVED = '''(async () => { const bytes = new Uint8Array(await mesh.explore.saved().arrayBuffer()); let t = '';
  for (let i = 0; i < bytes.length; i += 8192) t += String.fromCharCode(...bytes.subarray(i, i + 8192));
  return btoa(t); })()'''


def answer_text(rng, kind):
    """An answer as a person might type it: mostly a number in range, sometimes one out of range,
    a fraction, nothing, text, or the forms the number rule cuts short."""
    low, high = {'l': (1, 8), 'D': (1, 64), 'angle': (1, 360)}[kind]
    roll = rng.random()
    if roll < 0.55:
        return str(rng.randint(low, high))
    if roll < 0.65:
        return f'{rng.uniform(low, high):.{rng.randint(1, 3)}f}'
    if roll < 0.72:
        return str(rng.choice([high + rng.randint(1, 40), 0, -rng.randint(1, 5)]))
    if kind == 'angle' and roll < 0.78:
        return str(rng.randint(361, 1000))  # taken from demonstration 6 on in mesh350 and meshsolo
    return rng.choice(['', ' ', 'abc', f'{rng.randint(low, high)}abc', f' {rng.randint(low, high)}',
                       f'{rng.randint(low, high)},9', f'"{rng.randint(low, high)},5"', f'{rng.randint(1, 6)}e1',
                       '+3', '.5', '-', '1e-3'])


def png_array(data):
    return np.asarray(Image.open(io.BytesIO(data)) if isinstance(data, bytes) else Image.open(data))


def save_pair(out_dir, name, got, expected):
    for suffix, picture in (('ACTUAL', got), ('EXPECTED', expected)):
        Image.fromarray((picture * (255 // max(1, int(picture.max() or 1)))).astype(np.uint8)).save(
            os.path.join(out_dir, f'{name}-{suffix}.png'))


def same(got, expected, what, out_dir, name):
    if got.shape == expected.shape and not np.any(got != expected):
        return
    save_pair(out_dir, name, got, expected)
    if got.shape != expected.shape:
        raise Failure(f'{what}: {got.shape} where {expected.shape} was expected ({out_dir}/{name}-ACTUAL.png)')
    wrong = np.argwhere(got != expected)
    raise Failure(f'{what}: {len(wrong)} pixels differ, the first at (x, y) {tuple(wrong[0][::-1][:2])}; '
                  f'see {out_dir}/{name}-ACTUAL.png and -EXPECTED.png')


class Explore:
    """The page with Explore open, spoken to through its controls."""

    def __init__(self, browser, url):
        self.browser = browser
        browser.open(url)
        self.wait_drawn('Explore opens')

    def wait_drawn(self, what):
        self.browser.wait_for(f'window.mesh && {EXPLORE} && {MODULE} && {MODULE}.meshExplore && {DRAWN}', what)

    def value(self, expression):
        return self.browser.evaluate(expression)

    def state(self):
        return json.loads(self.value(f'JSON.stringify({{drawn: {DRAWN}, shown: {MODULE}.meshExplore.shown, '
                                     f'state: {EXPLORE}.state, said: {EXPLORE}.said, '
                                     f'refused: document.getElementById("explore-refused").textContent}})'))

    def demonstrations(self):
        return json.loads(self.value(f'JSON.stringify({MODULE}.meshExplore.demonstrations)'))

    def choose_demo(self, demo):
        self.value(f'(() => {{ const s = document.getElementById("explore-demo"); s.value = "{demo}"; '
                   f's.dispatchEvent(new Event("change")); }})()')

    def type(self, key, text):
        """Types the answer into the control's number box, as an input event brings it."""
        self.value(f'(() => {{ const b = document.getElementById("explore-{key}-typed"); b.value = {json.dumps(text)}; '
                   f'b.dispatchEvent(new InputEvent("input", {{bubbles: true}})); }})()')

    def switch(self, name, on):
        if self.value(f'document.getElementById("explore-{name}").getAttribute("aria-checked")') != json.dumps(on):
            self.value(f'document.getElementById("explore-{name}").click()')

    def screen(self):
        got = json.loads(self.value(READ))
        shape = (got['height'], got['width'])
        pixels = np.frombuffer(base64.b64decode(got['pixels']), np.uint8).reshape(shape)
        hidden = np.frombuffer(base64.b64decode(got['map']), np.uint8).reshape(shape) if got['map'] else None
        return pixels, hidden

    def saved(self):
        return base64.b64decode(self.browser.evaluate(SAVED, await_promise=True))


def meshshot_keys(cases, demonstrations):
    """The keys that type each case's answers, end its beep and go on: R to the next case of the
    same demonstration, N to the next demonstration, E after the last."""
    keys = ''
    for number, (demo, answers, _) in enumerate(cases):
        if demonstrations[demo - 1]['asksLineDensity']:
            keys += answers['l'] + '\n'
        keys += answers['D'] + '\n' + answers['angle'] + '\nx'
        following = cases[number + 1][0] if number + 1 < len(cases) else None
        keys += 'E' if following is None else 'R' if following == demo else 'N'
    return keys


def same_value(reported, value):
    """A value of meshshot's report line (- for none) and one Explore drew with are the same float."""
    return value is None if reported == '-' else value is not None and np.float32(reported) == np.float32(value)


def check_pictures(browser, site, meshshot, program, out_dir, per_demo=4):
    rng = random.Random(f'explore {program}')
    page = Explore(browser, f'{site.url}index.html?explore&program={program}')
    demonstrations = page.demonstrations()
    cases = [(demo, {key: answer_text(rng, key) for key in ('l', 'D', 'angle')}, k % 2 == 1)
             for demo in range(1, 13) for k in range(per_demo)]
    with tempfile.TemporaryDirectory() as work:
        keys_file = os.path.join(work, 'keys')
        with open(keys_file, 'w') as f:
            f.write(meshshot_keys(cases, demonstrations))
        shots = os.path.join(work, 'shots')
        done = subprocess.run([meshshot, '--build', program, '--hidden', '--keys-file', keys_file, '--out', shots],
                              capture_output=True, text=True)
        check(done.returncode == 0, f'meshshot: status {done.returncode}: {done.stderr}')
        lines = [line.split() for line in done.stdout.splitlines()]
        check(len(lines) == len(cases), f'meshshot drew {len(lines)} pictures for {len(cases)} answer sets')
        prompt_top = 24 * CELL_HEIGHT[program]
        for number, ((demo, answers, hidden), line) in enumerate(zip(cases, lines), 1):
            what = f'{program} demonstration {demo} at {answers}'
            page.choose_demo(demo)
            page.switch('hidden', hidden)
            for key in ('l', 'D', 'angle') if demonstrations[demo - 1]['asksLineDensity'] else ('D', 'angle'):
                page.type(key, answers[key])
            state = page.state()
            d = state['drawn']
            reported = dict(part.split('=') for part in line[1:5])
            drew = {'l': d['lineDensity'], 'D': d['plotDotDensity'], 'angle': d['angle']}
            check(reported['demo'] == f'{demo:02d}' and all(same_value(reported[k], drew[k]) for k in drew),
                  f'{what}: Explore drew with {drew}, meshshot reports {reported}')
            stem = os.path.join(shots, f'{number:03d}-demo{demo:02d}')
            expected = png_array(stem + '.png')
            pixels, hidden_map = page.screen()
            label = f'{program}-{number:03d}'
            same(pixels[:prompt_top], expected[:prompt_top], f'{what}: the picture', out_dir, label)
            # On the prompt's row, beyond the prompt's cells, the picture stands as it was drawn.
            beyond = 8 * len(open(stem + '.txt').read().split('\n')[24].rstrip())
            same(pixels[prompt_top:, beyond:], expected[prompt_top:, beyond:], f'{what}: the prompt\'s row',
                 out_dir, label + '-row')
            if hidden:
                check(hidden_map is not None, f'{what}: no hidden-dots map with the switch on')
                same(hidden_map, png_array(stem + '-hidden.png'), f'{what}: the hidden-dots map', out_dir,
                     label + '-hidden')
            else:
                check(hidden_map is None and d['visits'] == 0, f'{what}: the plot was recorded with the switches off')
            if number == 1 or cases[number - 2][0] != demo:  # Save, once a demonstration
                saved = page.saved()
                check(saved == open(stem + '.png', 'rb').read(), f'{what}: Save gives another file than meshshot')
    return f'{len(cases)} answer sets'


def ax_nodes(browser):
    nodes = browser.call('Accessibility.getFullAXTree')['nodes']
    return [n for n in nodes if not n.get('ignored')]


def ax_named(nodes, role, name):
    for n in nodes:
        if n.get('role', {}).get('value') == role and n.get('name', {}).get('value', '').startswith(name):
            return n
    raise Failure(f'no {role} named {name!r} for a screen reader')


def ax_value(node):
    return str(node.get('value', {}).get('value', ''))


def ax_description(node):
    return node.get('description', {}).get('value', '')


def press(browser, key, code, number, repeat=False, up=True):
    browser.call('Input.dispatchKeyEvent', type='rawKeyDown', key=key, code=code, windowsVirtualKeyCode=number,
                 autoRepeat=repeat)
    if up:
        browser.call('Input.dispatchKeyEvent', type='keyUp', key=key, code=code, windowsVirtualKeyCode=number)


KEYS = {'right': ('ArrowRight', 'ArrowRight', 39), 'left': ('ArrowLeft', 'ArrowLeft', 37),
        'pageup': ('PageUp', 'PageUp', 33), 'home': ('Home', 'Home', 36), 'end': ('End', 'End', 35)}


def centre_of(browser, selector):
    box = json.loads(browser.evaluate(f'JSON.stringify(document.querySelector({json.dumps(selector)})'
                                      f'.getBoundingClientRect())'))
    return box['x'] + box['width'] / 2, box['y'] + box['height'] / 2, box


def keys_to(demo, answers, demonstrations):
    """meshshot's keys to the picture of demonstration `demo` at these answers, with Enter at
    every question of the demonstrations before it, and E at its choice."""
    keys = ''.join('\\n' * (3 if p['asksLineDensity'] else 2) + 'xN' for p in demonstrations[:demo - 1])
    return keys + ''.join(a + '\\n' for a in answers) + 'xE'


def check_hands(browser, site, meshshot, out_dir):
    # The program first, then Explore beside it: the program waits where it stood.
    browser.open(f'{site.url}index.html?program=mesh350')
    browser.wait_for('window.mesh && mesh.module && mesh.module.meshConsole && mesh.module.meshConsole.state === "key"',
                     'the program waits at its first question')
    browser.evaluate('document.getElementById("explore-toggle").click()')
    page = Explore.__new__(Explore)
    page.browser = browser
    page.wait_drawn('Explore opens from the page')
    check(browser.evaluate('document.getElementById("screen").offsetParent === null'),
          'the program\'s screen still shows beside Explore')

    # Keys on a slider: each key draws at once; Home and End are the program's range.
    browser.evaluate('document.getElementById("explore-D").focus()')
    steps = [('right', 33), ('left', 32), ('end', 64), ('home', 1)]
    for key, expected in steps:
        press(browser, *KEYS[key])
        got = page.state()['drawn']['dotDensity']
        check(got == expected, f'dot density slider, key {key}: the picture is drawn at {got}, not {expected}')
    press(browser, *KEYS['pageup'])
    check(page.state()['drawn']['dotDensity'] > 2, 'Page Up moves the dot density by a larger step')

    # A key repeat: a picture for every step, the description once, when the key comes up.
    said = len(page.state()['said'])
    browser.evaluate('document.getElementById("explore-angle").focus()')
    start = page.state()['drawn']['angle']
    for n in range(6):
        press(browser, *KEYS['right'], repeat=n > 0, up=False)
    now = page.state()
    check(now['drawn']['angle'] == start + 6, f'a repeat of six steps drew at {now["drawn"]["angle"]}, not {start + 6}')
    check(len(now['said']) == said, 'the description was said during the key repeat')
    browser.call('Input.dispatchKeyEvent', type='keyUp', key='ArrowRight', code='ArrowRight', windowsVirtualKeyCode=39)
    browser.wait_for(f'{EXPLORE}.said.length === {said + 1}', 'the description once the repeat is over')
    check(f'angle {start + 6:g} degrees' in page.state()['said'][-1], 'the description is not of the last picture')

    # For a screen reader: the controls' names and values, the picture's description.
    nodes = ax_nodes(browser)
    for name, value in (('Line density', '5'), ('Dot density', None), ('Angle', str(int(start + 6)))):
        node = ax_named(nodes, 'slider', name)
        check(value is None or ax_value(node) == value, f'the {name} slider says {ax_value(node)!r}, not {value!r}')
    check(ax_named(nodes, 'combobox', 'Demonstration'), 'no demonstration choice')
    picture = ax_named(nodes, 'image', 'mesh350, demonstration 1 of 12')
    check(f'angle {start + 6:g} degrees' in picture['name']['value'], 'the picture\'s name is not its description')

    # By touch, on a phone: a tap on a switch, and a drag across the picture, which turns the angle.
    # A phone is a touch screen from the start: the page opens on it.
    browser.call('Emulation.setDeviceMetricsOverride', width=375, height=667, deviceScaleFactor=2, mobile=True)
    browser.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
    page = Explore(browser, f'{site.url}index.html?program=mesh350&explore')
    browser.wait_for('(() => { const c = document.getElementById("explore-canvas").getBoundingClientRect(); '
                     'return c.width > 300 && c.width <= 375; })()', 'the picture the phone\'s width')
    # A tap on the hidden dots' switch: its count, for the screen reader too.
    browser.evaluate('document.getElementById("explore-hidden").scrollIntoView({block: "center"})')
    hx, hy, _ = centre_of(browser, '#explore-hidden')
    browser.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': hx, 'y': hy}])
    browser.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
    browser.wait_for('document.getElementById("explore-hidden").getAttribute("aria-checked") === "true"',
                     'a tap turns the hidden dots on')
    now = page.state()
    check(now['shown']['hidden'] > 0 and now['shown']['map'], 'no hidden dots shown')
    node = ax_named(ax_nodes(browser), 'switch', 'Hidden dots')
    count = f'{now["shown"]["hidden"]:,}'.replace(',', '\u00a0')
    check(count in ax_description(node), f'the switch says {ax_description(node)!r}, not the {count} dots hidden')
    # The drag: the description follows at its end.
    x, y, box = centre_of(browser, '#explore-canvas')
    said = len(page.state()['said'])
    before = page.state()['drawn']['angle']
    browser.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': x, 'y': y}])
    for step in range(1, 6):
        browser.call('Input.dispatchTouchEvent', type='touchMove', touchPoints=[{'x': x + step * box['width'] / 20,
                                                                                 'y': y}])
    mid = page.state()
    browser.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
    # The drag ends on the picture of its last place: a quarter of the picture's width, 90 degrees.
    turned = browser.wait_for(f'(() => {{ const t = ({DRAWN}.angle - {before} + 360) % 360; '
                              f'return Math.abs(t - 90) <= 2 && t; }})()', 'a drag across a quarter of the picture '
                              'turns the angle by 90 degrees')
    check(len(mid['said']) == said, f'the description was said during the drag (turned by {turned})')
    browser.wait_for(f'{EXPLORE}.said.length === {said + 1}', 'the description once the drag is over')
    browser.call('Emulation.setTouchEmulationEnabled', enabled=False)
    browser.call('Emulation.clearDeviceMetricsOverride')
    browser.wait_for('document.getElementById("explore-canvas").getBoundingClientRect().width > 375',
                     'the picture at the desktop\'s size again')

    # The scrubber: the picture at any dot, its horizons, and play to the end.
    browser.evaluate('document.getElementById("explore-order").click()')
    browser.evaluate('document.getElementById("explore-dot").focus()')
    press(browser, *KEYS['home'])
    empty, _ = page.screen()
    check(not np.any(empty), 'the picture at dot 0 is not empty')
    for _ in range(40):
        press(browser, *KEYS['right'], up=False)
    now = page.state()
    check(now['shown']['count'] == 40 and now['shown']['visit'] is not None,
          f'the scrubber stands at dot {now["shown"]["count"]}, not 40')
    partial, _ = page.screen()
    browser.evaluate('document.getElementById("explore-play").click()')
    browser.wait_for(f'!{EXPLORE}.state.playing && {EXPLORE}.state.count === null', 'play runs to the end',
                     timeout=60)
    whole, _ = page.screen()
    check(np.all((partial == 0) | (partial == whole)) and np.count_nonzero(whole) > np.count_nonzero(partial),
          'the picture at dot 40 is no part of the whole picture')
    text = browser.evaluate('document.getElementById("explore-dot-text").textContent')
    check(text.startswith('dot ') and ' of ' in text, f'the scrubber says {text!r}')

    # The program, one tap away: it still waits at its first question, and takes keys again.
    heard = browser.evaluate('mesh.module.meshConsole.heard')
    browser.evaluate('document.getElementById("explore-back").click()')
    browser.wait_for('document.activeElement === document.getElementById("canvas") && '
                     'document.getElementById("explore").hidden', 'Back to the program')
    check(browser.evaluate('mesh.module.meshConsole.state') == 'key' and
          browser.evaluate('mesh.module.meshConsole.heard') == heard, 'the program moved while Explore drew')

    # An address with bad values: refused in one line, the rest drawn by the program's rules.
    page = Explore(browser, f'{site.url}index.html?explore&program=nope&demo=13&l=abc&D=1e39&angle=-5')
    now = page.state()
    for part in ('program=nope', 'demo=13', 'D=1e39'):
        check(part in now['refused'], f'the refusal {now["refused"]!r} does not name {part}')
    check('\n' not in now['refused'], 'the refusal is more than one line')
    d = now['drawn']
    check((d['demo'], d['lineDensity'], d['dotDensity'], d['angle']) == (1, 5, 32, 70),
          f'the bad address drew {d}, not demonstration 1 at its defaults')

    # The Link opens Explore as it stood.
    page.choose_demo(9)
    page.type('D', '7')
    page.type('angle', '400')
    browser.evaluate('document.getElementById("explore-link-button").click()')
    address = browser.evaluate('document.getElementById("explore-link").value')
    pixels, _ = page.screen()
    state = page.state()['drawn']
    page = Explore(browser, address)
    again, _ = page.screen()
    check(page.state()['drawn'] == state and np.array_equal(pixels, again), f'the link {address} opens another view')

    # At a device pixel ratio of 1.5 the canvas is the program's screen as meshshot's display
    # picture shows it, above the choice prompt's row.
    browser.call('Emulation.setDeviceMetricsOverride', width=1000, height=700, deviceScaleFactor=1.5, mobile=False)
    browser.wait_for('(() => { const c = document.getElementById("explore-canvas"), b = c.getBoundingClientRect(); '
                     'return c.width === Math.round(b.width * 1.5) && c.height === Math.round(b.height * 1.5) && '
                     'Math.abs(b.width * 3 - b.height * 4) <= 4; })()', 'the canvas fitted at 1.5 device pixels')
    size = browser.evaluate('[document.getElementById("explore-canvas").width, '
                            'document.getElementById("explore-canvas").height]')
    program = page.state()['state']['program']  # the address with bad values left the page's own
    with tempfile.TemporaryDirectory() as work:
        done = subprocess.run([meshshot, '--build', program, '--keys', keys_to(9, ['7', '400'], page.demonstrations()),
                               '--out', work, '--shape', 'display', '--display-size', f'{size[0]}x{size[1]}'],
                              capture_output=True, text=True)
        check(done.returncode == 0, f'meshshot: {done.stderr}')
        expected = np.asarray(Image.open(os.path.join(work, '009-demo09-display.png')).convert('RGB'))
    got = np.asarray(browser.canvas_image('#explore-canvas'))
    check(got.shape == expected.shape, f'the canvas is {got.shape[1]}x{got.shape[0]}, not {size[0]}x{size[1]}')
    screen_height = page.state()['drawn']['height']
    above = size[1] * 24 * CELL_HEIGHT[program] // screen_height - 2
    same(got[:above], expected[:above], 'the canvas at 1.5 device pixels', out_dir, 'explore-scaled')
    browser.call('Emulation.clearDeviceMetricsOverride')

    # mesh.html from the disk: Explore there too, and another program loaded while it runs.
    page = Explore(browser, 'file://' + os.path.abspath(os.path.join(site.folder, 'mesh.html')) +
                   '?explore&program=meshsolo&demo=6&l=8&D=64&angle=45')
    d = page.state()['drawn']
    check((d['demo'], d['lineDensity'], d['dotDensity'], d['angle']) == (6, 8, 64, 45), f'mesh.html drew {d}')
    browser.evaluate('document.getElementById("explore-program-mesh200").click()')
    browser.wait_for(f'{EXPLORE}.program === "mesh200" && {DRAWN}.width === 640 && {DRAWN}.height === 200',
                     'mesh200 in mesh.html')
    return 'keys, touch, screen reader, scrubber, address, link, scale, mesh.html'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--meshshot', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('check')
    args = parser.parse_args()
    program = args.check if args.check != 'hands' else 'mesh350'
    missing = site_missing(args.site, program)
    if missing:
        print(f'skipped: {missing}')
        return SKIP
    os.makedirs(args.out, exist_ok=True)
    site = Site(args.site)
    site.folder = args.site
    browser = Browser(size=(1280, 900))
    try:
        if args.check == 'hands':
            result = check_hands(browser, site, args.meshshot, args.out)
        else:
            result = check_pictures(browser, site, args.meshshot, args.check, args.out)
        exceptions = [e for e in browser.events if e['method'] == 'Runtime.exceptionThrown']
        check(not exceptions, f'the page threw: {exceptions[:1]}')
        print(f'{args.check}: {result}: as meshshot')
        return 0
    except Failure as failure:
        print(f'{args.check}: {failure}')
        return 1
    finally:
        browser.close()
        site.close()


if __name__ == '__main__':
    sys.exit(main())
