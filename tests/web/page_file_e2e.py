#!/usr/bin/python3
"""The page as one file, its pixels on the display, its loading and errors, the saved picture and
the link, in headless Chromium over the DevTools protocol, against meshshot.

usage: page_file_e2e.py --site SITE_DIR --meshshot MESHSHOT --out DIR CHECK [PROGRAM]

CHECK is one of:
  single-file PROGRAM  mesh.html opened as a file draws meshshot's pictures, asks for nothing
                       from anywhere, saves meshshot's PNG file of the screen, and makes a link
                       that another copy of mesh.html opens (the Link panel says so): the same
                       screen again at once, without a tone
  pixels               at device pixel ratios 1, 1.25, 1.5, 2 and 3 and odd window sizes, and
                       after a change of the ratio alone, the display shows the canvas pixel for
                       pixel
  errors               the loading says how much has come, a missing .js and a missing .wasm
                       are named with the server's answer, a damaged .wasm is said to be so, a
                       browser without WebAssembly and a page without JavaScript are told what
                       they need, a link with a bad escape or too many keys is refused with a
                       line and runs nothing, a link's characters beyond ASCII are counted as
                       characters and are no keys, as typed ones are none, a program the site has
                       not is said to be so, and no developer text of the module reaches the page
On a mismatch NAME-ACTUAL.png and NAME-EXPECTED.png are written to DIR. Exit status 77 (skipped)
without chromium or the site.
"""
import argparse
import base64
import io
import json
import os
import shutil
import sys
import tempfile
import time
import urllib.parse

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Failure, Site, check, find_chromium, script_keys  # noqa: E402
from web_e2e import Shots, compare  # noqa: E402

SKIP = 77
CONSOLE = 'mesh.module.meshConsole'
# Where the program waits for a key, with every key taken.
WAITS = (f'window.mesh && mesh.module && {CONSOLE} && {CONSOLE}.keys.length === 0 && '
         f'["key", "report"].includes({CONSOLE}.state)')
# Keeps every media query the page makes, in meshMediaQueries.
MEDIA_QUERY_WATCH = '''
(() => {
  const queries = window.meshMediaQueries = [];
  const matchMedia = window.matchMedia.bind(window);
  window.matchMedia = (query) => {
    const list = matchMedia(query);
    queries.push(list);
    return list;
  };
})();
'''
# A picture and its choice, a repeat at other answers; each program's pictures differ.
KEYS = '8\\n64\\n45\\nxR3\\n20\\n30\\nx'


def type_keys(browser, keys):
    heard = browser.evaluate(f'{CONSOLE}.heard')
    for key in script_keys(keys):
        browser.press(key)
    browser.wait_for(f'{WAITS} && {CONSOLE}.heard >= {heard + len(script_keys(keys))}', f'the keys {keys!r} taken')


def canvas_size(browser):
    return tuple(browser.evaluate('[canvas.width, canvas.height]'))


def single_file(args, browser, shots, out_dir):
    program = args.program
    page = 'file://' + os.path.abspath(os.path.join(args.site, 'mesh.html'))
    browser.events.clear()
    browser.open(f'{page}?program={program}')
    browser.wait_for(WAITS, 'the first prompt')
    first_prompt = browser.evaluate(f'{CONSOLE}.firstKeyWait')
    outside = [e['params']['request']['url'] for e in browser.events if e['method'] == 'Network.requestWillBeSent'
               and not e['params']['request']['url'].startswith(('file:', 'data:', 'blob:'))]
    check(not outside, f'mesh.html asked for resources from elsewhere: {outside}')
    check(browser.evaluate('mesh.program') == program, f'mesh.html runs {browser.evaluate("mesh.program")}')

    type_keys(browser, KEYS)
    size = canvas_size(browser)
    got = np.asarray(browser.canvas_image())
    compare(got, shots.choice(KEYS, size), f'{program} in mesh.html, {KEYS!r}', out_dir, f'{program}-single-file')

    # The saved picture: the file the control gives is meshshot's file of the same screen.
    downloads = tempfile.mkdtemp(prefix='mesh-downloads-')
    try:
        browser.call('Page.setDownloadBehavior', behavior='allow', downloadPath=downloads)
        browser.evaluate('document.getElementById("save").click()')
        deadline = time.monotonic() + browser.timeout
        while not [n for n in os.listdir(downloads) if n.endswith('.png')]:
            check(time.monotonic() < deadline, 'the saved picture never came')
            time.sleep(0.05)
        name = [n for n in os.listdir(downloads) if n.endswith('.png')][0]
        check(name == f'{program}-01-3-20-30.png', f'the saved picture is called {name}')
        saved = open(os.path.join(downloads, name), 'rb').read()
    finally:
        shutil.rmtree(downloads, ignore_errors=True)
    out, _ = shots.run(KEYS, size)
    expected = open(os.path.join(out, '002-demo01.png'), 'rb').read()
    if saved != expected:
        open(os.path.join(out_dir, f'{program}-saved-ACTUAL.png'), 'wb').write(saved)
        open(os.path.join(out_dir, f'{program}-saved-EXPECTED.png'), 'wb').write(expected)
        raise Failure(f'the saved picture ({len(saved)} bytes) is not meshshot\'s file ({len(expected)} bytes)')
    check(browser.evaluate('document.activeElement === canvas'), 'the screen lost the keys to the save control')

    # The link: from a file, what works for someone else, and the panel says so; pasted under Open
    # in another copy of the page, the same screen again, at once and without a tone.
    browser.evaluate('document.getElementById("link-button").click()')
    link = browser.evaluate('document.querySelector("#link input").value')
    check(link == 'mesh.html?' + urllib.parse.urlsplit(browser.evaluate('mesh.link()')).query,
          f'from a file the control shows {link}, not the part of the link that a copy of mesh.html takes')
    said = browser.evaluate('document.getElementById("link").innerText')
    check('only here' in said and 'own copy of mesh.html' in said, f'the Link panel does not say what works: {said!r}')
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(link).query)
    check(query.get('keys') == [KEYS] and query.get('program') == [program],
          f'the link {link} does not hold the program and the keys {KEYS!r}')
    copy = os.path.join(tempfile.mkdtemp(prefix='mesh-copy-'), 'mesh.html')
    shutil.copy(os.path.join(args.site, 'mesh.html'), copy)
    try:
        browser.open('file://' + copy)
        browser.wait_for(WAITS, 'the first prompt of the copy')
        browser.evaluate('document.getElementById("link-button").click(); document.getElementById("link-open").focus()')
        browser.call('Input.insertText', text=link)
        browser.press('\n')
        browser.wait_for(f'location.search.includes("keys=") && {WAITS}', 'the linked screen', across_pages=True)
    finally:
        shutil.rmtree(os.path.dirname(copy), ignore_errors=True)
    check(browser.evaluate(f'{CONSOLE}.tones.length') == 0, 'the replayed pictures beeped')
    check(browser.evaluate('mesh.module.meshKeys') == KEYS, 'the linked page does not know the keys typed')
    compare(np.asarray(browser.canvas_image()), got, f'{program}: the link {link}', out_dir, f'{program}-link')
    linked = browser.evaluate(f'{CONSOLE}.firstKeyWait')
    return f'the first prompt {first_prompt:.0f} ms after the page began; the linked screen after {linked:.0f} ms'


def displayed(browser, within=0):
    """The canvas as the display shows it (from a screenshot, at the device pixels where the canvas
    stands, or where it shows exactly up to `within` device pixels from there) and the canvas's own
    pixels."""
    rect = json.loads(browser.evaluate('JSON.stringify(canvas.getBoundingClientRect())'))
    scale = browser.evaluate('devicePixelRatio')
    shot = browser.call('Page.captureScreenshot', format='png')
    screen = np.asarray(Image.open(io.BytesIO(base64.b64decode(shot['data']))).convert('RGB'))
    canvas = np.asarray(browser.canvas_image())
    h, w = canvas.shape[:2]
    x, y = round(rect['x'] * scale), round(rect['y'] * scale)
    for dx, dy in sorted(((dx, dy) for dx in range(-within, within + 1) for dy in range(-within, within + 1)),
                         key=lambda d: abs(d[0]) + abs(d[1])):
        shown = screen[y + dy:y + dy + h, x + dx:x + dx + w]
        if shown.shape == canvas.shape and not np.any(shown != canvas):
            return shown, canvas, (rect, (dx, dy))
    return screen[y:y + h, x:x + w], canvas, (rect, (0, 0))


def pixels(args, browser, shots, out_dir):
    """Each ratio is the browser's own (as a monitor gives it); the change of the ratio alone is
    the emulation's, from 1 to 2, which the emulation lays out as the browser does."""
    site = Site(args.site)
    results = []
    keys = '\\n\\n\\nx'
    try:
        for width, height, scale in [(1001, 777, 1.5), (1001, 777, 3), (1280, 1000, 1.5), (1280, 1000, 1.25),
                                     (999, 701, 1), (1153, 867, 2), (777, 1001, 1.25)]:
            own = Browser(size=(width, height), scale=scale)
            try:
                own.open(site.url + '?program=mesh350')
                own.wait_for(WAITS, 'the first prompt')
                type_keys(own, keys)
                shown, canvas, (rect, _) = displayed(own)
                compare(shown, canvas, f'the display at {width}x{height}, ratio {scale} (the canvas at {rect})',
                        out_dir, f'pixels-{width}x{height}-{scale}')
                compare(canvas, shots.choice(keys, canvas_size(own)), f'the picture at {width}x{height}, ratio {scale}',
                        out_dir, f'pixels-{width}x{height}-{scale}-picture')
                results.append(f'{width}x{height}@{scale}')
            finally:
                own.close()
        # The emulation changes the ratio without telling the page (no resize, no change of a media
        # query), which a browser does when the page is zoomed or moved to another monitor: the test
        # tells the page's media queries of the resolution, as the browser would.
        browser.call('Page.addScriptToEvaluateOnNewDocument', source=MEDIA_QUERY_WATCH)
        browser.open(site.url + '?program=mesh350')
        browser.wait_for(WAITS, 'the first prompt')
        type_keys(browser, keys)
        before = canvas_size(browser)
        inner = browser.evaluate('[innerWidth, innerHeight]')
        browser.evaluate('window.meshResized = 0; addEventListener("resize", () => ++window.meshResized)')
        browser.call('Emulation.setDeviceMetricsOverride', width=inner[0], height=inner[1], deviceScaleFactor=2,
                     mobile=False)
        browser.wait_for('devicePixelRatio === 2', 'the ratio 2')
        browser.evaluate('for (const query of meshMediaQueries) if (/resolution/.test(query.media) && !query.matches) '
                         'query.dispatchEvent(new MediaQueryListEvent("change", {media: query.media, matches: false}))')
        browser.wait_for(f'canvas.width === Math.round(canvas.getBoundingClientRect().width * 2) && {WAITS}',
                         'the canvas fitted to ratio 2')
        # The emulation lays the page out on whole CSS pixels, so the canvas shows a device pixel from
        # where its box says, exactly as it is all the same.
        shown, canvas, (_, offset) = displayed(browser, within=1)
        check(canvas_size(browser) == (before[0] * 2, before[1] * 2), f'the canvas has {canvas_size(browser)} pixels at '
              f'ratio 2, {before} at ratio 1')
        compare(shown, canvas, 'the display after the ratio changed to 2', out_dir, 'pixels-ratio-change')
        compare(canvas, shots.choice(keys, canvas_size(browser)), 'the picture at ratio 2', out_dir,
                'pixels-ratio-picture')
        results.append(f'ratio 1 -> 2: {before} -> {canvas_size(browser)} ({browser.evaluate("meshResized")} resize '
                       f'events; shown {offset} device pixels from its box)')
        return ', '.join(results)
    finally:
        site.close()


def notice(browser):
    return browser.evaluate('document.getElementById("loading") && !document.getElementById("loading").hidden ? '
                            'document.getElementById("loading").textContent : null')


def errors(args, browser, shots, out_dir):
    results = []
    with tempfile.TemporaryDirectory(prefix='mesh-site-') as folder:
        for name in os.listdir(args.site):
            shutil.copy(os.path.join(args.site, name), folder)
        os.remove(os.path.join(folder, 'mesh350.wasm'))
        os.remove(os.path.join(folder, 'meshsolo.js'))
        site = Site(folder)
        browser.call('Network.setCacheDisabled', cacheDisabled=True)  # the files change under the browser
        try:
            for program, missing in (('mesh350', 'mesh350.wasm'), ('meshsolo', 'meshsolo.js')):
                browser.open(f'{site.url}?program={program}')
                text = browser.wait_for(f'(() => {{ const n = document.getElementById("loading"); '
                                        f'return n && !n.hidden && n.textContent.includes("fetched") && n.textContent; }})()',
                                        f'the page says that {missing} is missing')
                check(text == f'{missing} could not be fetched: 404 File not found.', f'the page says {text!r}')
                results.append(text)
            # A slow line: the screen says how much of the WebAssembly has come.
            browser.call('Network.emulateNetworkConditions', offline=False, latency=150,
                         downloadThroughput=1.6e6 / 8, uploadThroughput=1.6e6 / 8)
            try:
                browser.open(f'{site.url}?program=mesh200')
                text = browser.wait_for('(() => { const n = document.getElementById("loading"); '
                                        'return n && !n.hidden && / of \\d+ KB$/.test(n.textContent) && n.textContent; })()',
                                        'the page says how much has come')
                check(text.startswith('Loading mesh200: '), f'the page says {text!r} while it loads')
                browser.wait_for(WAITS, 'the first prompt over the slow line')
                check(browser.evaluate('document.getElementById("loading").hidden'), 'the loading notice stays')
            finally:
                browser.call('Network.emulateNetworkConditions', offline=False, latency=0, downloadThroughput=-1,
                             uploadThroughput=-1)
            results.append(text)
            # A damaged WebAssembly file: said in the page's words, not the module's.
            with open(os.path.join(folder, 'mesh200.wasm'), 'wb') as damaged:
                damaged.write(b'\0asm\1\0\0\0 not a program')
            browser.open(f'{site.url}?program=mesh200')
            text = browser.wait_for('(() => { const n = document.getElementById("loading"); '
                                    'return n && !n.hidden && n.textContent.includes("started") && n.textContent; })()',
                                    'the page says that mesh200.wasm cannot be started')
            check(text == 'mesh200.wasm could not be started: this browser cannot run it, or the file is damaged.',
                  f'the page says {text!r}')
            shutil.copy(os.path.join(args.site, 'mesh200.wasm'), folder)
            results.append(text)
            # Without WebAssembly.
            script = browser.call('Page.addScriptToEvaluateOnNewDocument', source='delete window.WebAssembly;')
            browser.open(f'{site.url}?program=mesh200')
            text = browser.wait_for('(() => { const n = document.getElementById("loading"); '
                                    'return n && !n.hidden && n.textContent.includes("WebAssembly") && n.textContent; })()',
                                    'the page says that it needs WebAssembly')
            browser.call('Page.removeScriptToEvaluateOnNewDocument', identifier=script['identifier'])
            results.append(text)
            # Keys that cannot be typed.
            for keys, problem in (('\\n\\q', 'unknown escape \\q in the key script'),
                                  ('\\n\\é', 'unknown escape \\é in the key script'),
                                  ('x' * 2001, 'the key script has 2001 characters, more than 2000'),
                                  ('é' * 2001, 'the key script has 2001 characters, more than 2000')):
                browser.open(f'{site.url}?program=mesh200&keys={urllib.parse.quote(keys)}')
                browser.wait_for('mesh.status !== null', 'the refused run')
                text = browser.evaluate('document.getElementById("ended-text").textContent')
                check(text == f'The keys in this address cannot be typed: {problem}.', f'the page says {text!r}')
                check(browser.evaluate('mesh.status') == 2 and browser.evaluate(f'{CONSOLE} === undefined'),
                      'the program ran with refused keys')
                said = browser.evaluate('mesh.reader.said[mesh.reader.said.length - 1]')
                check(said == text, f'the live region says {said!r}')
                results.append(text[:60])
            # Characters beyond ASCII, each one character and no key, as typing them is none: a link
            # of 500 emoji, 1000 é and 7é0 types 70, and the page's own link to that screen holds
            # only those keys.
            keys = '🙂' * 500 + 'é' * 1000 + '7é0'
            browser.open(f'{site.url}?program=mesh200&keys={urllib.parse.quote(keys)}')
            browser.wait_for(f'{WAITS} && mesh.module.meshKeys === "70"', 'the screen of the link beyond ASCII')
            row = browser.evaluate(f'{CONSOLE}.text[9]')
            check('? 70 ' in row, f'the link beyond ASCII typed {row!r}')
            browser.press('é')
            browser.press('🙂')
            browser.wait_for(WAITS, 'the keys beyond ASCII typed')
            check(browser.evaluate(f'{CONSOLE}.text[9]') == row and browser.evaluate('mesh.module.meshKeys') == '70',
                  'typing é or an emoji changed the screen')
            link = browser.evaluate('mesh.link()')
            check(link is not None and urllib.parse.parse_qs(urllib.parse.urlsplit(link).query).get('keys') == ['70'],
                  f'the page\'s link to the screen is {link}')
            results.append('500 emoji, 1000 é and 7é0: 70')
            # A program that the site has not: said over the screen, and the first one runs.
            browser.open(f'{site.url}?program=mesh999')
            browser.wait_for(WAITS, 'the first prompt after an unknown program')
            text = browser.evaluate('(() => { const n = document.getElementById("unknown-program"); '
                                    'return n && !n.hidden && n.textContent; })()')
            check(text and '"mesh999"' in text and f'this is {browser.evaluate("mesh.program")}' in text,
                  f'for ?program=mesh999 the page says {text!r}')
            results.append(text)
            body = browser.evaluate('document.body.innerText')
            check('Aborted' not in body and 'emscripten' not in body.lower(), f'developer text on the page: {body!r}')
        finally:
            site.close()
        # Without JavaScript: the sentence of the page itself.
        browser.call('Emulation.setScriptExecutionDisabled', value=True)
        try:
            browser.open('file://' + os.path.abspath(os.path.join(args.site, 'mesh.html')))
            text = browser.evaluate('(() => { const n = document.getElementById("no-script"); '
                                    'return n && n.textContent; })()')
            check(text and 'needs JavaScript' in text, f'the page without JavaScript says {text!r}')
        finally:
            browser.call('Emulation.setScriptExecutionDisabled', value=False)
        results.append('no JavaScript: ' + text)
    return '; '.join(results)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--site', required=True)
    parser.add_argument('--meshshot', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('check', choices=('single-file', 'pixels', 'errors'))
    parser.add_argument('program', nargs='?', choices=('mesh200', 'mesh350', 'meshsolo'))
    args = parser.parse_args()
    if args.check == 'single-file' and not args.program:
        parser.error('single-file needs a program')
    if find_chromium() is None:
        print('skipped: no chromium (apt-get install chromium)')
        return SKIP
    if not os.path.exists(os.path.join(args.site, 'mesh.html')):
        print(f'skipped: no mesh.html in {args.site} (cmake --preset web && cmake --build --preset web)')
        return SKIP
    os.makedirs(args.out, exist_ok=True)
    browser = Browser()
    try:
        with tempfile.TemporaryDirectory() as workdir:
            shots = Shots(args.meshshot, args.program or 'mesh350', workdir)
            check_function = {'single-file': single_file, 'pixels': pixels, 'errors': errors}[args.check]
            print(f'{args.check} {args.program or ""}: {check_function(args, browser, shots, args.out)}', flush=True)
    except Failure as failure:
        print(f'FAILED: {failure}', file=sys.stderr)
        return 1
    finally:
        browser.close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
