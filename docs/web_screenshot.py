#!/usr/bin/python3
"""The pictures of the web page in the README: mesh350's demonstration 1 at 8, 64 and 45 degrees,
at the choice prompt, in a headless Chromium of 1280x800, and with --phone on an emulated phone
of 375x667 CSS pixels (two device pixels each, a touch screen), with the page's keys.

usage: docs/web_screenshot.py [--site build-web/site] [--phone] [--out docs/web-page.png]
"""
import argparse
import base64
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, 'tests', 'web'))
from browser import Browser, Site, script_keys  # noqa: E402

CONSOLE = 'mesh.module.meshConsole'


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--site', default='build-web/site')
    parser.add_argument('--phone', action='store_true', help='on a phone (the default --out: docs/web-phone.png)')
    parser.add_argument('--out')
    args = parser.parse_args()
    out_file = args.out or ('docs/web-phone.png' if args.phone else 'docs/web-page.png')
    site = Site(args.site)
    browser = Browser(size=(1280, 800))
    try:
        if args.phone:
            browser.call('Emulation.setDeviceMetricsOverride', width=375, height=667, deviceScaleFactor=2, mobile=True)
            browser.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        browser.open(f'{site.url}?program=mesh350')
        browser.wait_for(f'window.mesh && mesh.module && {CONSOLE} && {CONSOLE}.state === "key"', 'the first prompt')
        keys = script_keys('8\\n64\\n45\\nx')
        for key in keys:
            browser.press(key)
        browser.wait_for(f'{CONSOLE}.state === "key" && {CONSOLE}.keys.length === 0 && {CONSOLE}.heard === {len(keys)}',
                         'the choice prompt')
        shot = browser.call('Page.captureScreenshot', format='png')
        with open(out_file, 'wb') as out:
            out.write(base64.b64decode(shot['data']))
    finally:
        browser.close()
        site.close()


if __name__ == '__main__':
    main()
