"""Headless Chromium driven over the DevTools protocol, and the site served on loopback: what the
browser checks and the web benchmark share.

Import it with the folder of this file on sys.path; it needs Debian's python3-websocket (run it
with /usr/bin/python3).
"""
import base64
import functools
import http.server
import io
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket


class Failure(Exception):
    """A check that did not hold."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def find_chromium():
    """The browser: $CHROMIUM, or chromium (or chromium-browser) on the PATH; None without one."""
    for candidate in (os.environ.get('CHROMIUM'), 'chromium', 'chromium-browser'):
        if candidate and shutil.which(candidate):
            return shutil.which(candidate)
    return None


# The exit status with which a check tells CTest it was skipped.
SKIP = 77


def site_missing(site, program):
    """Why the program's page cannot be checked here, or None: no chromium, no site built in the
    folder, or a site built without the program."""
    if find_chromium() is None:
        return 'no chromium (apt-get install chromium)'
    if not os.path.exists(os.path.join(site, 'index.html')):
        return f'no site in {site} (cmake --preset web && cmake --build --preset web)'
    if not os.path.exists(os.path.join(site, f'{program}.js')):
        return f'{program} is not part of the site in {site}'
    return None


class Site:
    """The folder served over http on 127.0.0.1 at a free port, until close()."""

    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                              **{'.wasm': 'application/wasm', '.js': 'text/javascript'})

        def log_message(self, *args):
            pass

    def __init__(self, folder):
        handler = functools.partial(Site.Handler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.url = f'http://127.0.0.1:{self.server.server_address[1]}/'
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# The DevTools key events of the keys in a key script: (key, code, Windows key code, text).
NAMED_KEYS = {'\n': ('Enter', 'Enter', 13, '\r'), '\x1b': ('Escape', 'Escape', 27, ''),
              '\b': ('Backspace', 'Backspace', 8, ''), 'left': ('ArrowLeft', 'ArrowLeft', 37, ''),
              'up': ('ArrowUp', 'ArrowUp', 38, '')}


def script_keys(script):
    """The keys of a key script as meshshot reads it (\\n Enter, \\e Esc, \\b Backspace, \\l Left,
    \\u Up, \\\\ a backslash); a \\w, which only delays the keys after it, is not a key."""
    keys, at = [], 0
    while at < len(script):
        c = script[at]
        if c == '\\' and at + 1 < len(script):
            escape = script[at + 1]
            at += 2
            named = {'n': '\n', 'e': '\x1b', 'b': '\b', 'l': 'left', 'u': 'up', '\\': '\\'}
            if escape in named:
                keys.append(named[escape])
            elif escape != 'w':
                raise ValueError(f'unknown escape \\{escape} in {script!r}')
            continue
        keys.append(c)
        at += 1
    return keys


class Browser:
    """A headless Chromium with one page, spoken to over its DevTools websocket."""

    def __init__(self, size=(1280, 1000), scale=1.0, timeout=60.0):
        chromium = find_chromium()
        check(chromium, 'no chromium on the PATH')
        self.timeout = timeout
        self.profile = tempfile.mkdtemp(prefix='mesh-chromium-')
        args = [chromium, '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-extensions', '--mute-audio', f'--user-data-dir={self.profile}',
                '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1',
                f'--window-size={size[0]},{size[1]}', f'--force-device-scale-factor={scale}', 'about:blank']
        if hasattr(os, 'geteuid') and os.geteuid() == 0:
            args.insert(1, '--no-sandbox')  # Chromium does not start as root without it
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
        port = None
        deadline = time.monotonic() + timeout
        for line in self.process.stderr:
            found = re.search(r'DevTools listening on ws://[^:]+:(\d+)/', line)
            if found:
                port = found.group(1)
                break
            if time.monotonic() > deadline:
                break
        if port is None:
            self.close()
            raise Failure('chromium did not open its DevTools port')
        threading.Thread(target=self.process.stderr.read, daemon=True).start()  # keep the pipe drained
        pages = json.load(urllib.request.urlopen(f'http://127.0.0.1:{port}/json/list', timeout=timeout))
        page = next(p for p in pages if p['type'] == 'page')
        self.socket = websocket.create_connection(page['webSocketDebuggerUrl'], timeout=timeout,
                                                  suppress_origin=True)
        self.next_id = 0
        self.events = []
        for domain in ('Page', 'Runtime', 'Network'):
            self.call(f'{domain}.enable')

    def close(self):
        try:
            if getattr(self, 'socket', None):
                self.socket.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({'id': self.next_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('id') == self.next_id:
                if 'error' in message:
                    raise Failure(f'{method}: {message["error"]}')
                return message.get('result', {})
            if 'method' in message:
                self.events.append(message)

    def evaluate(self, expression, await_promise=False):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=await_promise)
        if 'exceptionDetails' in result:
            raise Failure(f'{expression}: {result["exceptionDetails"]}')
        return result['result'].get('value')

    def wait_for(self, expression, what, timeout=None, across_pages=False):
        """Waits until the expression is true on the page (asked again every few milliseconds),
        at most the timeout, which only a hang exceeds; returns its value. `across_pages`: the page
        opens another one meanwhile, and it is asked of whichever stands."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            try:
                value = self.evaluate(expression)
            except Failure:
                if not across_pages:
                    raise
                value = None  # the page went while it was asked
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f'{what}: still not so after {timeout or self.timeout:g} s')
            time.sleep(0.01)

    def open(self, url):
        self.call('Page.navigate', url=url)
        self.wait_for('document.readyState === "complete"', f'{url} loads')

    def press(self, key):
        """One key press, as the keyboard makes it: a key of script_keys."""
        if key in NAMED_KEYS:
            name, code, number, text = NAMED_KEYS[key]
        else:
            name, code, number, text = key, '', ord(key.upper()) if key.isalnum() else 0, key
        down = dict(type='keyDown' if text else 'rawKeyDown', key=name, code=code, windowsVirtualKeyCode=number)
        if text:
            down.update(text=text, unmodifiedText=text)
        self.call('Input.dispatchKeyEvent', **down)
        self.call('Input.dispatchKeyEvent', type='keyUp', key=name, code=code, windowsVirtualKeyCode=number)

    def canvas_image(self, selector='#canvas'):
        """The canvas's pixels, as an RGB PIL image."""
        from PIL import Image
        url = self.evaluate(f'document.querySelector({json.dumps(selector)}).toDataURL("image/png")')
        return Image.open(io.BytesIO(base64.b64decode(url.split(',', 1)[1]))).convert('RGB')
