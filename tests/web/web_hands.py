#!/usr/bin/python3
"""The page in every hand, in headless Chromium: by touch alone, by paste and phone keyboard, with
a screen reader, leaving the browser its keys, muted or hidden, and finishing a slow picture.

usage: web_hands.py --site SITE_DIR --meshshot MESHSHOT --out DIR [--only CASE] PROGRAM

Every program is run by touch alone on a 375x667 phone (touch emulation, taps on the page's keys):
questions, the beep, the choice, N, E and Start again, its pictures compared with meshshot's for
the same keys; the screen's box is measured in portrait and in landscape, stays put while the keys
change, and the header keeps to one row. mesh200 also runs
  phone_controls  on phones of 375x667 and 390x844, both ways up, every control is at least 44x44
              CSS px; the full screen holds the keys, which work there, and a way back
  paste       "8\\n64\\n45\\n" pasted draws that picture; a phone keyboard's text and an input
              method's composition type the answers of a repeat; pasted keys reach demonstration 12,
              whose keys have no N; a paste of ten million characters types the 15 keys the buffer
              holds and no more, and the page answers at once
  reader      the accessibility tree holds the question, the typed answer, the report and the
              choice, the live region says them (a long answer whole, once Enter takes it; the
              choice in words), the canvas's name says the picture, and no idle text field is there
  browser_keys  Tab and Shift+Tab leave the screen; F5, Alt+Left, Alt+D and Alt+E are neither
              cancelled nor typed; after a click on Mute or Keys, Enter reaches the program; the
              Drawing list is worked with the arrow keys and Enter
  quiet       Mute and a hidden page stop the tones, the period stays 1.5 s (a worker's timer while
              hidden), Mute is remembered
  finish      Finish now ends a 60 s drawing at once with the same picture; a key typed meanwhile
              still ends the beep
  help_at_zoom  at 1280x720 zoomed to 150 % and 300 %, Help opens the help on the page
  contrast    in forced colours the current program and Mute pressed stand out; the list and the
              link field are dark
On a mismatch NAME-ACTUAL.png and NAME-EXPECTED.png are written to DIR. Exit status 77 (skipped)
without chromium, the site or the program in it.
"""
import argparse
import json
import os
import sys
import tempfile
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import SKIP, Browser, Failure, Site, check, site_missing  # noqa: E402
from web_e2e import CONSOLE, FITTED, Shots, compare  # noqa: E402

TICK = 1 / 18.2
PHONE = (375, 667)

# Counts the tones the page really starts, beside what the program asks for.
OSCILLATOR_WATCH = '''
(() => {
  window.meshSounded = 0;
  const start = OscillatorNode.prototype.start;
  OscillatorNode.prototype.start = function (...args) { ++window.meshSounded; return start.apply(this, args); };
})();
'''


class Phone:
    """The page on a phone, touched."""

    def __init__(self, browser, site, program, size=PHONE, touch=True, scale=2):
        self.browser, self.program = browser, program
        browser.call('Emulation.setDeviceMetricsOverride', width=size[0], height=size[1], deviceScaleFactor=scale,
                     mobile=touch)
        browser.call('Emulation.setTouchEmulationEnabled', enabled=touch, maxTouchPoints=5 if touch else 1)
        browser.open(f'{site.url}?program={program}')
        self.wait('mesh.touchKeys.mode === "question"', 'the first question')

    def js(self, expression):
        return self.browser.evaluate(expression)

    def wait(self, expression, what, timeout=None):
        return self.browser.wait_for(f'(() => {{ try {{ return {expression}; }} catch (e) {{ return false; }} }})()',
                                     what, timeout)

    def center(self, selector):
        box = json.loads(self.js(f'JSON.stringify(document.querySelector({json.dumps(selector)})'
                                 f'.getBoundingClientRect())'))
        check(box['width'] > 0 and box['height'] > 0, f'{selector} is not on the page')
        return box['x'] + box['width'] / 2, box['y'] + box['height'] / 2

    def box(self, selector):
        return json.loads(self.js(f'JSON.stringify(document.querySelector({json.dumps(selector)})'
                                  f'.getBoundingClientRect())'))

    def shown(self, selector):
        return self.js(f'(() => {{ const e = document.querySelector({json.dumps(selector)}); '
                       f'return !!e && e.getClientRects().length > 0; }})()')

    def header_rows(self):
        """How many rows the header's controls stand in."""
        return self.js('new Set([...document.querySelectorAll("header > *, #menu > *")].filter((e) => '
                       'e.getClientRects().length && getComputedStyle(e).position !== "absolute")'
                       '.map((e) => Math.round(e.getBoundingClientRect().top))).size')

    def tap(self, selector):
        x, y = self.center(selector)
        self.browser.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': x, 'y': y}])
        self.browser.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def tap_keys(self, keys, mode):
        """Taps the page's keys for the program one by one, each once the program has it."""
        for key in keys:
            heard = self.js(f'{CONSOLE}.heard')
            self.wait(f'mesh.touchKeys.mode === {json.dumps(mode)}', f'the keys for the {mode}')
            self.tap(f'#touch-keys button[data-key={json.dumps(key)}]')
            self.wait(f'{CONSOLE}.heard === {heard + 1}', f'the tap on {key!r} reaches the program')

    def canvas(self):
        return np.asarray(self.browser.canvas_image())

    def size(self):
        return tuple(self.js('[canvas.width, canvas.height]'))

    def at_choice(self):
        self.wait(f'mesh.touchKeys.mode.endsWith("choice") && {CONSOLE}.state === "key" && '
                  f'{CONSOLE}.keys.length === 0', 'the choice')

    def said(self):
        return self.js('[...document.querySelectorAll("#announcements p")].map((p) => p.textContent)')


def touch_run(browser, site, shots, program, out_dir):
    """A run by touch alone: questions, beep, choice, N, E and Start again; the pictures are
    meshshot's for the same keys. The screen is measured in both orientations."""
    phone = Phone(browser, site, program)
    # the page's keys came with the run: the canvas is fitted to the smaller area a frame later
    phone.wait(FITTED, 'the portrait screen fitted to its area')
    box = phone.js('JSON.stringify(canvas.getBoundingClientRect())')
    box = json.loads(box)
    check(box['width'] >= PHONE[0] - 0.5, f'the screen is {box["width"]} CSS pixels wide on a {PHONE[0]} px phone')
    check(phone.js('mesh.module.meshAudio === undefined || mesh.module.meshAudio === null'),
          'the sound started before a tap')
    phone.tap_keys(['8', 'Enter', '6', '4', 'Enter', '4', '5', 'Enter'], 'question')
    check(phone.js('mesh.module.meshAudio instanceof AudioContext'), 'the first tap started no sound')
    rows = {'portrait': phone.header_rows()}
    # The screen stands still while the keys below it change, from the questions' to the choice's.
    phone.wait(f'mesh.touchKeys.mode === "signal" && {FITTED}', 'the signal\'s keys, the screen fitted')
    boxes = {'signal': phone.box('#canvas')}
    phone.tap_keys(['Enter'], 'signal')
    phone.at_choice()
    phone.wait(FITTED, 'the choice\'s keys, the screen fitted')
    boxes['choice'] = phone.box('#canvas')
    moved = {mode: now for mode, now in boxes.items() if now != box}
    check(not moved, f'the screen at {box} in the questions moved when the keys changed: {moved}')
    keys = '8\\n64\\n45\\n\\n'
    compare(phone.canvas(), shots.choice(keys, phone.size()), f'{program}: 8 64 45 by touch', out_dir,
            f'{program}-touch-1')
    phone.tap_keys(['N'], 'choice')
    phone.tap_keys(['Enter', 'Enter', 'Enter'], 'question')
    phone.tap_keys(['Enter'], 'signal')
    phone.at_choice()
    keys += 'N\\n\\n\\n\\n'
    compare(phone.canvas(), shots.choice(keys, phone.size()), f'{program}: N and the defaults by touch', out_dir,
            f'{program}-touch-2')
    check(phone.js('[...document.querySelectorAll("#touch-keys button")].map((b) => b.dataset.key).join()') ==
          'R,N,E', 'the choice of demonstration 2 does not offer R, N and E')
    phone.tap_keys(['E'], 'choice')
    phone.wait('mesh.status === 0 && mesh.touchKeys.mode === "ended"', 'the end after E')
    runs = phone.js('mesh.runs')
    phone.tap('#touch-keys button[data-key="again"]')
    phone.wait(f'mesh.runs === {runs + 1} && mesh.touchKeys.mode === "question" && {CONSOLE}.state === "key"',
               'Start again')
    if program == 'mesh200':  # an overflow, and Start again from its report
        phone.tap_keys(['1'] + ['0'] * 39 + ['Enter'], 'question')
        phone.wait('mesh.touchKeys.mode === "report"', 'the report')
        phone.tap('#touch-keys button[data-key="again"]')
        phone.wait(f'mesh.runs === {runs + 2} && mesh.touchKeys.mode === "question" && {CONSOLE}.state === "key"',
                   'Start again after the report')
    portrait = (box['width'], box['height'])
    browser.call('Emulation.setDeviceMetricsOverride', width=PHONE[1], height=PHONE[0], deviceScaleFactor=2,
                 mobile=True)
    phone.wait(f'innerWidth > innerHeight && {FITTED}', 'the landscape screen fitted to its area')
    width = phone.js('innerWidth')
    check(width == PHONE[1], f'the page is {width} CSS px wide on a phone of {PHONE[1]}: something sticks out')
    box = json.loads(phone.js('JSON.stringify(canvas.getBoundingClientRect())'))
    keys_box = json.loads(phone.js('JSON.stringify(document.getElementById("touch-keys").getBoundingClientRect())'))
    check(keys_box['left'] >= box['right'] - 0.5 and keys_box['width'] > 0,
          'the keys are not beside the screen in landscape')
    rows['landscape'] = phone.header_rows()
    check(rows == {'portrait': 1, 'landscape': 1}, f'the header\'s rows once the sound has started: {rows}')
    return (f'touch run, the screen {portrait[0]:g}x{portrait[1]:g} CSS px in portrait, '
            f'{box["width"]:g}x{box["height"]:g} in landscape, the header one row')


# The controls on the page that are shown, with their size, as [what, width, height].
SHOWN_CONTROLS = ('[...document.querySelectorAll("button, select, input, a[href]")]'
                  '.filter((e) => e.getClientRects().length && getComputedStyle(e).visibility !== "hidden")'
                  '.map((e) => [e.id || e.textContent.trim(), e.getBoundingClientRect().width, '
                  'e.getBoundingClientRect().height])')


def phone_controls(browser, site, shots, program, out_dir):
    """On phones of 375x667 and 390x844, upright and turned: every control is at least 44x44 CSS px
    (the header's, the Menu's, the Link panel's, Start again); at 375x667 the full screen holds the
    keys and a way back, and the keys work there."""
    small, figures = set(), []
    for size, scale in (((375, 667), 2), ((667, 375), 2), ((390, 844), 3), ((844, 390), 3)):
        phone = Phone(browser, site, program, size=size, scale=scale)
        shown = phone.js(SHOWN_CONTROLS)
        phone.tap('#menu-button')
        phone.wait('document.getElementById("menu").getClientRects().length > 0', 'the Menu opened')
        shown += phone.js(SHOWN_CONTROLS)
        phone.tap('#link-button')
        phone.wait('!document.getElementById("link").hidden', 'the Link panel')
        shown += phone.js(SHOWN_CONTROLS)
        phone.tap('#link-close')
        phone.js('mesh.typeText("\\n\\n\\nxE")')
        phone.wait('mesh.touchKeys.mode === "ended" && !document.getElementById("ended").hidden', 'the end after E')
        shown += phone.js(SHOWN_CONTROLS)
        small |= {f'{what} {w:g}x{h:g}' for what, w, h in shown if w < 44 or h < 44}
        figures.append(f'{size[0]}x{size[1]}: header {phone.box("header")["height"]:g}, '
                       f'screen {phone.box("#canvas")["width"]:g}x{phone.box("#canvas")["height"]:g}')
    check(not small, f'controls smaller than 44x44 CSS px on a phone: {sorted(small)}')
    # Full screen from the Menu: the keys come along, they reach the program, and Leave full screen
    # brings the page back.
    phone = Phone(browser, site, program)
    phone.tap('#menu-button')
    phone.tap('#fullscreen')
    phone.wait('document.fullscreenElement !== null && !document.getElementById("leave-fullscreen").hidden',
               'the full screen and its way back')
    inside = phone.js('[canvas, document.getElementById("touch-keys"), document.getElementById("leave-fullscreen")]'
                      '.map((e) => document.fullscreenElement.contains(e) && e.getClientRects().length > 0)')
    check(inside == [True, True, True], f'the full screen holds [screen, keys, way back]: {inside}')
    phone.tap_keys(['7'], 'question')
    phone.tap('#leave-fullscreen')
    phone.wait('document.fullscreenElement === null && document.activeElement === canvas', 'the full screen left')
    return 'controls at least 44x44, full screen with the keys; ' + '; '.join(figures)


def paste(browser, site, shots, program, out_dir):
    """Pasted text, a phone keyboard's text and a composition, typed key by key."""
    phone = Phone(browser, site, program)
    typed = phone.js('(() => { const data = new DataTransfer(); data.setData("text/plain", "8\\n64\\n45\\n"); '
                     'return canvas.dispatchEvent(new ClipboardEvent("paste", {clipboardData: data, bubbles: true, '
                     'cancelable: true})); })()')
    check(typed is False, 'the page did not take the paste')
    phone.wait(f'mesh.touchKeys.mode === "signal"', 'the picture of the pasted answers')
    phone.js('mesh.typeText("x")')
    phone.at_choice()
    keys = '8\\n64\\n45\\nx'
    compare(phone.canvas(), shots.choice(keys, phone.size()), f'{program}: 8 64 45 pasted', out_dir,
            f'{program}-paste')
    said = phone.said()
    picture = ('The picture is drawn: demonstration 1 of 12, rings that ripple down a cone, in columns of dots '
               'over a disc; line density 8, dot density 64, angle 45 degrees. Any key stops the beep.')
    check(picture in said and not any(s.startswith('Taken:') for s in said),
          f'the pasted answers were said as {said}')
    # R, then the answers from the phone's keyboard: "3" and a line break inserted, "20" composed
    # (first "2", then the whole word), Enter, and the angle's Enter as a line break.
    phone.tap_keys(['R'], 'choice')
    phone.wait('mesh.touchKeys.mode === "question"', 'the questions again')
    phone.tap('#touch-keys button[data-key="keyboard"]')
    phone.wait('document.activeElement.id === "type-in"', 'the text field has the focus')
    heard = phone.js(f'{CONSOLE}.heard')
    browser.call('Input.insertText', text='3\n')
    browser.call('Input.imeSetComposition', text='2', selectionStart=1, selectionEnd=1)
    browser.call('Input.imeSetComposition', text='20', selectionStart=2, selectionEnd=2)
    browser.call('Input.insertText', text='20')
    browser.call('Input.insertText', text='\n\n')
    phone.wait(f'{CONSOLE}.heard === {heard + 6}', 'the six keys from the phone keyboard')
    check(phone.js('document.getElementById("type-in").value') == '', 'the text field keeps what was typed')
    phone.wait('mesh.touchKeys.mode === "signal"', 'the picture of the phone keyboard\'s answers')
    phone.js('mesh.typeText("x")')
    phone.at_choice()
    keys += 'R3\\n20\\n\\nx'
    compare(phone.canvas(), shots.choice(keys, phone.size()), f'{program}: 3 20 from the phone keyboard',
            out_dir, f'{program}-phone-keyboard')
    # On to demonstration 12 with pasted keys (the buffer's 15 keys at most at a time): its
    # choice offers R and E, and N does nothing there.
    for demo in range(2, 13):
        phone.js('mesh.typeText("N\\n\\n\\n")')
        phone.wait(f'{CONSOLE}.program.demo === {demo} && mesh.touchKeys.mode === "signal"',
                   f'the picture of demonstration {demo}')
        phone.js('mesh.typeText("x")')
        phone.at_choice()
    check(phone.js('[...document.querySelectorAll("#touch-keys button")].map((b) => b.dataset.key).join()') ==
          'R,E', 'the choice of demonstration 12 offers more than R and E')
    heard = phone.js(f'{CONSOLE}.heard')
    phone.js('mesh.typeText("N")')
    phone.wait(f'{CONSOLE}.heard === {heard + 1} && {CONSOLE}.keys.length === 0 && {CONSOLE}.state === "key"',
               'N at demonstration 12')
    check(phone.js(f'{CONSOLE}.program.step') == 'choice', 'N left the choice of demonstration 12')
    # A paste of ten million figures at a question: the buffer's 15 keys are typed, and the paste
    # goes no further than that, whatever its size.
    phone.tap_keys(['R'], 'last choice')
    phone.wait(f'mesh.touchKeys.mode === "question" && {CONSOLE}.state === "key"', 'the questions of a repeat')
    heard = phone.js(f'{CONSOLE}.heard')
    phone.js('(() => { const data = new DataTransfer(); data.setData("text/plain", "7".repeat(10000000)); '
             'canvas.dispatchEvent(new ClipboardEvent("paste", {clipboardData: data, bubbles: true, '
             'cancelable: true})); })()')
    phone.wait(f'{CONSOLE}.state === "key" && {CONSOLE}.keys.length === 0', 'the keys of the large paste taken')
    given = phone.js(f'{CONSOLE}.heard') - heard
    check(given == 15, f'a paste of ten million characters gave the program {given} keys, not the 15 it keeps')
    row = phone.js(f'{CONSOLE}.text[9]')
    check('? ' + '7' * 15 + ' ' in row, f'the answer after the large paste is {row!r}')
    return 'paste, phone keyboard and composition, demonstration 12, a paste of ten million characters'


def ax_texts(browser):
    """The nodes of the accessibility tree that a screen reader is given (not those it ignores),
    their names and roles, and the texts inside its live log."""
    nodes = [n for n in browser.call('Accessibility.getFullAXTree')['nodes'] if not n.get('ignored')]
    by_id = {n['nodeId']: n for n in nodes}

    def name(n):
        return (n.get('name') or {}).get('value') or ''

    def role(n):
        return (n.get('role') or {}).get('value') or ''

    logged = []
    for n in nodes:
        if role(n) == 'log':
            todo = list(n.get('childIds', []))
            while todo:
                child = by_id.get(todo.pop(0))
                if child:
                    if role(child) == 'StaticText':
                        logged.append(name(child))
                    todo.extend(child.get('childIds', []))
            live = {p['name']: p['value'].get('value') for p in n.get('properties', [])}
            check(live.get('live') == 'polite', f'the log is not a live region: {live}')
    return nodes, [name(n) for n in nodes], [role(n) for n in nodes], logged


def reader(browser, site, shots, program, out_dir):
    """What a screen reader is given: the text, what is said, the canvas's name, the heading."""
    phone = Phone(browser, site, program, size=(1024, 768), touch=False)
    browser.call('Accessibility.enable')

    def holds(text, what):
        _, names, _, _ = ax_texts(browser)
        check(any(text in n for n in names), f'{what}: the accessibility tree has no {text!r}')

    def says(text, what):
        _, _, _, logged = ax_texts(browser)
        check(any(text == n for n in logged), f'{what}: the live region has not said {text!r}, only {logged}')

    def keys(text):
        for key in text:
            heard = phone.js(f'{CONSOLE}.heard')
            browser.press(key)
            phone.wait(f'{CONSOLE}.heard === {heard + 1} && {CONSOLE}.keys.length === 0 && '
                       f'{CONSOLE}.state !== "running"', f'the key {key!r}')

    _, names, roles, _ = ax_texts(browser)
    check('heading' in roles and any(n.startswith('mesh') for n, r in zip(names, roles) if r == 'heading'),
          'the page has no heading')
    # The phone keyboard's text field is met only while it is in use.
    fields = [n for n, r in zip(names, roles) if r == 'textbox']
    check(not fields, f'the accessibility tree has text fields {fields} that nobody types into')
    holds('Line density (MAX=8)?', 'the first question')
    says('Line density (MAX=8)?', 'the first question')
    keys('12')
    holds('Line density (MAX=8)? 12', 'the answer typed')
    keys('\b')
    holds('Line density (MAX=8)? 1', 'the answer edited')
    keys('\n')
    says('Taken: Line density (MAX=8)? 1', 'the answer taken')
    says('Dot density?', 'the second question')
    keys('\n')
    says('Seclect Viewing Angle\n0 degrees is from overheard\n90 degrees is from the side\nAngle in degrees?',
         'the third question, with the lines above it')
    # An answer that runs on over two rows, edited back into the first and typed again: said
    # whole when Enter takes it, and neither it nor the question again before.
    answer = '1234567890' * 4 + '123456'
    before = len(phone.js('mesh.reader.said'))
    keys(answer + '\b' * 14 + answer[-14:])
    said = phone.js('mesh.reader.said')[before:]
    check(not said, f'the answer being typed was said as {said}')
    keys('\n')
    says(f'Taken: Angle in degrees? {answer}', 'the long answer taken')
    holds('Overflow', 'the report')
    says('Overflow', 'the report')
    keys('x')
    phone.wait('mesh.status === 1', 'the end after the report')
    says(f'{program} stopped: Overflow', 'the end')
    runs = phone.js('mesh.runs')
    phone.js('document.getElementById("again").click()')
    phone.wait(f'mesh.runs === {runs + 1} && {CONSOLE}.state === "key"', 'Start again')
    keys('8\n64\n45\n')
    phone.wait('mesh.touchKeys.mode === "signal"', 'the picture')
    picture = ('demonstration 1 of 12, rings that ripple down a cone, in columns of dots over a disc; '
               'line density 8, dot density 64, angle 45 degrees')
    says(f'The picture is drawn: {picture}. Any key stops the beep.', 'the picture')
    keys('x')
    phone.at_choice()
    holds('Press <R>epeat, <N>ext or <E>xit', 'the choice as the screen shows it')
    says('Press R to repeat, N for the next picture or E to exit', 'the choice in words')
    nodes, names, roles, _ = ax_texts(browser)
    canvas = [n for n, r in zip(names, roles) if r == 'application']
    check(canvas == [f'{program} screen: {picture}'], f'the canvas is named {canvas}')
    return ('question, answer (a long one whole), report, choice in words, the picture and the heading for a '
            'screen reader, no idle text field')


def browser_keys(browser, site, shots, program, out_dir):
    """The browser's own keys: the focus leaves the screen with Tab and Shift+Tab; F5 and the Alt
    combinations are not cancelled and the program never sees them."""
    phone = Phone(browser, site, program, size=(1024, 768), touch=False)
    browser.press('5')
    phone.wait(f'{CONSOLE}.heard === 1 && {CONSOLE}.keys.length === 0 && {CONSOLE}.state === "key"', 'the key 5')
    for shift in (0, 8):
        phone.js('canvas.focus()')
        for kind in ('rawKeyDown', 'keyUp'):
            browser.call('Input.dispatchKeyEvent', type=kind, key='Tab', code='Tab', windowsVirtualKeyCode=9,
                         modifiers=shift)
        phone.wait('document.activeElement !== canvas', f'{"Shift+" if shift else ""}Tab leaves the screen')
    # F5 and Alt+Left from the keyboard: a listener of the window, after the page's own, notes
    # whether the page cancelled them, and then cancels them itself, so that the page stays.
    phone.js('canvas.focus(); window.meshCancelled = []; window.meshKeep = (event) => { '
             'window.meshCancelled.push(event.defaultPrevented); event.preventDefault(); }; '
             'window.addEventListener("keydown", window.meshKeep)')
    for key, code, number, alt in (('F5', 'F5', 116, False), ('ArrowLeft', 'ArrowLeft', 37, True)):
        for kind in ('rawKeyDown', 'keyUp'):
            browser.call('Input.dispatchKeyEvent', type=kind, key=key, code=code, windowsVirtualKeyCode=number,
                         modifiers=1 if alt else 0)
    phone.wait('window.meshCancelled.length === 2', 'F5 and Alt+Left reach the window')
    check(phone.js('window.meshCancelled') == [False, False], 'the page cancelled F5 or Alt+Left')
    phone.js('window.removeEventListener("keydown", window.meshKeep)')
    for key, alt in (('F5', False), ('F1', False), ('ArrowLeft', True), ('d', True), ('e', True), ('Home', True)):
        kept = phone.js(f'canvas.dispatchEvent(new KeyboardEvent("keydown", {{key: {json.dumps(key)}, '
                        f'altKey: {json.dumps(alt)}, bubbles: true, cancelable: true}}))')
        check(kept, f'{"Alt+" if alt else ""}{key} was cancelled')
    time.sleep(0.1)  # a key the program took would be typed by now
    state = json.loads(phone.js(f'JSON.stringify({{heard: {CONSOLE}.heard, cursor: {CONSOLE}.cursor}})'))
    check(state['heard'] == 1 and state['cursor']['column'] == 53,
          f'the browser\'s keys reached the program: {state}')
    # After a click on Mute or Keys the screen keeps the keys: Enter answers the question.
    for number, control in enumerate(('mute', 'touch-toggle'), 2):
        pressed = phone.js(f'document.getElementById("{control}").getAttribute("aria-pressed")')
        x, y = phone.center(f'#{control}')
        for kind in ('mousePressed', 'mouseReleased'):
            browser.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left', clickCount=1)
        phone.wait(f'document.getElementById("{control}").getAttribute("aria-pressed") !== "{pressed}"',
                   f'the click on {control}')
        browser.press('\n')
        phone.wait(f'{CONSOLE}.heard === {number} && {CONSOLE}.keys.length === 0 && {CONSOLE}.state === "key"',
                   f'Enter after a click on {control} reaches the program')
    # The Drawing list with the arrow keys: each moves the choice, Enter makes it and gives the
    # screen the keys; the program hears none of them.
    phone.js('document.getElementById("pace").focus()')
    for _ in range(2):
        for kind in ('rawKeyDown', 'keyUp'):
            browser.call('Input.dispatchKeyEvent', type=kind, key='ArrowDown', code='ArrowDown', windowsVirtualKeyCode=40)
    phone.wait('document.getElementById("pace").value === "15"', 'two ArrowDown in the Drawing list')
    check(phone.js('document.activeElement.id') == 'pace', 'the Drawing list lost the focus to an arrow key')
    browser.press('\n')
    phone.wait('document.activeElement === canvas', 'Enter in the Drawing list gives the screen the keys')
    check(phone.js(f'[{CONSOLE}.heard, mesh.module.meshDrawTime]') == [3, 15],
          'the Drawing list\'s keys reached the program, or its choice was not made')
    return ('Tab and Shift+Tab leave the screen; F5, F1, Alt+Left, Alt+D, Alt+E, Alt+Home left to the browser; '
            'the screen keeps the keys after Mute and Keys; the Drawing list by the arrows and Enter')


def quiet(browser, site, shots, program, out_dir):
    """Mute and a hidden page stop the tones; the program's period stays 1.5 s."""
    browser.call('Page.addScriptToEvaluateOnNewDocument', source=OSCILLATOR_WATCH)
    phone = Phone(browser, site, program, size=(1024, 768), touch=False)
    for key in '\n\n\n':
        browser.press(key)
    phone.wait(f'{CONSOLE}.tones.length >= 2', 'two tones')
    # Each control is used and the tones counted at once, so that no tone falls between.
    mute = f'(document.getElementById("mute").click(), {CONSOLE}.tones.length)'
    first_muted = phone.js(mute)
    phone.wait(f'{CONSOLE}.tones.length >= {first_muted + 2}', 'two muted tones')
    unmuted = phone.js(mute)
    phone.wait(f'{CONSOLE}.tones.length >= {unmuted + 1}', 'a tone after Mute again')
    first_hidden = phone.js('Object.defineProperty(document, "hidden", {get: () => true, configurable: true}), '
                            f'document.dispatchEvent(new Event("visibilitychange")), {CONSOLE}.tones.length')
    phone.wait(f'{CONSOLE}.timer === "worker"', 'the beep\'s period kept by a worker while hidden')
    phone.wait(f'{CONSOLE}.tones.length >= {first_hidden + 2}', 'two tones while hidden')
    shown = phone.js(f'delete document.hidden, document.dispatchEvent(new Event("visibilitychange")), '
                     f'{CONSOLE}.tones.length')
    browser.press('x')
    phone.at_choice()
    tones = phone.js(f'{CONSOLE}.tones')
    sounded = [t['sounded'] for t in tones]
    silent = set(range(first_muted, unmuted)) | set(range(first_hidden, shown))
    check(sounded == [i not in silent for i in range(len(tones))],
          f'tones sounded {sounded}: silent from {first_muted} to {unmuted - 1} and from {first_hidden} to {shown - 1}')
    started = phone.js('window.meshSounded')
    check(started == sum(1 for s in sounded if s), f'{started} oscillators started for {sum(sounded)} tones heard')
    clocks = [t['clock'] for t in tones]
    periods = [(b - a) % 86400 for a, b in zip(clocks, clocks[1:])]
    check(all(1.5 - TICK - 1e-3 <= p <= 1.5 + 4 * TICK for p in periods), f'tone periods {periods} s')
    browser.open(f'{site.url}?program={program}')
    phone.wait('mesh.module && mesh.module.meshConsole', 'the page again')
    check(phone.js('document.getElementById("mute").getAttribute("aria-pressed")') == 'false',
          'Mute, pressed twice, is remembered as pressed')
    phone.js('document.getElementById("mute").click()')
    browser.open(f'{site.url}?program={program}')
    phone.wait('mesh.module && mesh.module.meshConsole', 'the page again')
    check(phone.js('document.getElementById("mute").getAttribute("aria-pressed") === "true" && '
                   'mesh.module.meshMuted === true'), 'Mute is not remembered')
    phone.js('document.getElementById("mute").click()')
    return f'{len(tones)} tones, {len(silent)} silent, periods {min(periods):.3f} to {max(periods):.3f} s'


def finish(browser, site, shots, program, out_dir):
    """Finish now ends a 60 s drawing at once with the same picture; the key typed meanwhile waits."""
    phone = Phone(browser, site, program, size=(1024, 768), touch=False)
    phone.js('mesh.setDrawTime(60)')
    for key in '\n\n\n':
        browser.press(key)
    phone.wait(f'mesh.touchKeys.mode === "drawing" && {CONSOLE}.state === "pause" && '
               f'!document.getElementById("finish").hidden', 'the slow drawing with Finish now')
    browser.press('x')
    phone.wait(f'{CONSOLE}.keys.length === 0', 'the key taken into the buffer')
    clicked = time.monotonic()
    x, y = phone.center('#finish')
    for kind in ('mousePressed', 'mouseReleased'):
        browser.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left', clickCount=1)
    phone.wait('mesh.touchKeys.mode === "signal"', 'the picture finished', timeout=20)
    took = time.monotonic() - clicked
    check(took < 10, f'the drawing went on for {took:.1f} s after Finish now')
    check(phone.js('document.getElementById("finish").hidden'), 'Finish now is still offered')
    phone.at_choice()
    check(phone.js(f'{CONSOLE}.tones.length') == 1, 'the key typed while drawing did not end the beep')
    compare(phone.canvas(), shots.choice('\\n\\n\\nx', phone.size()), f'{program}: finished now', out_dir,
            f'{program}-finish')
    phone.js('mesh.setDrawTime(0)')
    return f'Finish now: the picture done {took:.2f} s after the click'


def help_at_zoom(browser, site, shots, program, out_dir):
    """A window of 1280x720 zoomed to 150 % and 300 %: Help (from the Menu where the header is short)
    opens the help, the keys and the programs' spelling among it, on the page; Esc closes it and the
    screen takes the keys again."""
    for zoom in (1.5, 3):
        phone = Phone(browser, site, program, size=(round(1280 / zoom), round(720 / zoom)), touch=False, scale=zoom)
        if not phone.shown('#help-button'):
            phone.js('document.getElementById("menu-button").click()')
        phone.js('document.getElementById("help-button").click()')
        phone.wait('document.getElementById("help").open', f'the help at {zoom:g}x')
        box, view = phone.box('#help'), phone.js('[innerWidth, innerHeight]')
        check(box['left'] >= 0 and box['top'] >= 0 and box['right'] <= view[0] and box['bottom'] <= view[1],
              f'the help at {zoom:g}x stands at {box} in a page of {view}')
        text = phone.js('document.getElementById("help").innerText')
        check('R repeats' in text and 'Seclect' in text, f'the help at {zoom:g}x says {text!r}')
        browser.press('\x1b')
        phone.wait('!document.getElementById("help").open && document.activeElement === canvas',
                   f'Esc closes the help at {zoom:g}x')
    return 'the help at 150 % and 300 %'


def contrast(browser, site, shots, program, out_dir):
    """The page's colours: in forced colours (a high-contrast theme) the current program and a pressed
    button look unlike the others; the browser's own list and text field are dark like the page."""
    phone = Phone(browser, site, program, size=(1024, 768), touch=False)
    phone.js('document.getElementById("mute").click(); document.getElementById("link-button").click()')
    background = 'getComputedStyle(document.querySelector({})).backgroundColor'.format
    fields = phone.js(f'[{background(json.dumps("#pace"))}, {background(json.dumps("#link input"))}]')
    light = [f for f in fields if sum(int(v) for v in f[f.index('(') + 1:-1].split(',')[:3]) > 3 * 128]
    check(not light, f'the Drawing list and the link field have light backgrounds: {fields}')
    browser.call('Emulation.setEmulatedMedia', features=[{'name': 'forced-colors', 'value': 'active'}])
    phone.wait('matchMedia("(forced-colors: active)").matches', 'forced colours')
    pairs = {'the current program': ('#programs a[aria-current]', '#programs a:not([aria-current])'),
             'Mute pressed': ('#mute', '#touch-toggle')}
    alike = [what for what, (marked, plain) in pairs.items()
             if phone.js(f'{background(json.dumps(marked))} === {background(json.dumps(plain))}')]
    check(not alike, f'in forced colours these look like the others: {alike}')
    return 'dark list and link field; the current program and Mute pressed stand out in forced colours'


CASES = {
    'mesh200': [touch_run, phone_controls, paste, reader, browser_keys, quiet, finish, help_at_zoom, contrast],
    'mesh350': [touch_run],
    'meshsolo': [touch_run],
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--site', required=True)
    parser.add_argument('--meshshot', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--only', help='run only this case of the program')
    parser.add_argument('program', choices=sorted(CASES))
    args = parser.parse_args()
    missing = site_missing(args.site, args.program)
    if missing:
        print(f'skipped: {missing}')
        return SKIP
    os.makedirs(args.out, exist_ok=True)
    site = Site(args.site)
    try:
        with tempfile.TemporaryDirectory() as workdir:
            shots = Shots(args.meshshot, args.program, workdir)
            for case in CASES[args.program]:
                if args.only and case.__name__ != args.only:
                    continue
                browser = Browser(size=PHONE)  # a fresh browser: nothing remembered, no script left over
                try:
                    print(f'{args.program} {case.__name__}: {case(browser, site, shots, args.program, args.out)}',
                          flush=True)
                finally:
                    browser.close()
    except Failure as failure:
        print(f'FAILED: {failure}', file=sys.stderr)
        return 1
    finally:
        site.close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
