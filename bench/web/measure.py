#!/usr/bin/python3
"""Speed and size of the web page, in headless Chromium on loopback, beside the native programs.

usage: bench/web/measure.py [--web-dir build-web] [--native-dir build] [--loads 10] [--idle 10]
                            [--pictures-only]

- load: from the start of the navigation to the moment the program waits at its first prompt (the
  page's own performance.now() then), with the browser's cache off, each load in a new tab of a
  browser that is already running; the median and the slowest of the loads, per program
- size: what a visitor downloads for one program (index.html, its .js and its .wasm), raw and
  gzip-compressed (level 9); and mesh.html, the page as one file with all three programs
- load from a file: the same for mesh.html opened from the disk (file://), per program
- pictures: every picture at the largest densities, the fastest of 15 rounds in which the
  pictures take turns, a batch each, in WebAssembly (build-web/bench/picture_times.html) and
  natively (build/bench/picture_times), one after the other in this run (--pictures-only: only
  these), with the decisions meshsolo's fast path left to the extended type; then each
  build's twelve pictures in all, and the goals: meshsolo at most 2 times mesh350 natively, and in
  WebAssembly at most 3 times mesh350 natively
- idle: a tab waiting at the first prompt (from 2 s after the load) and at the choice prompt, for
  the given seconds: the time its main thread was busy (DevTools' TaskDuration), the timers and
  animation frames it asked for, and the CPU time of all the browser's processes meanwhile
Needs Debian's chromium and python3-websocket; builds neither the site nor the native programs.
"""
import argparse
import gzip
import json
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, 'tests', 'web'))
from browser import Browser, Site  # noqa: E402

PROGRAMS = ['mesh200', 'mesh350', 'meshsolo']
CONSOLE = 'mesh.module.meshConsole'
CALL_WATCH = '''
(() => {
  const calls = window.meshCalls = {timers: 0, intervals: 0, frames: 0};
  for (const [name, counter] of [['setTimeout', 'timers'], ['setInterval', 'intervals'],
                                 ['requestAnimationFrame', 'frames']]) {
    const original = window[name].bind(window);
    window[name] = (...args) => { ++calls[counter]; return original(...args); };
  }
})();
'''


def first_prompt(browser, url):
    browser.open(url)
    return browser.wait_for(f'window.mesh && mesh.module && {CONSOLE} && {CONSOLE}.state === "key" && '
                            f'{CONSOLE}.firstKeyWait', 'the first prompt')


def measure_loads(browser, page, programs, loads):
    browser.call('Network.setCacheDisabled', cacheDisabled=True)
    rows = []
    for program in programs:
        times = [first_prompt(browser, f'{page}?program={program}&load={n}') for n in range(loads)]
        rows.append((program, statistics.median(times), max(times)))
    browser.call('Network.setCacheDisabled', cacheDisabled=False)
    return rows


def measure_sizes(site_dir, programs):
    rows = []
    for program in programs:
        files = ['index.html', f'{program}.js', f'{program}.wasm']
        raw = sum(os.path.getsize(os.path.join(site_dir, f)) for f in files)
        packed = sum(len(gzip.compress(open(os.path.join(site_dir, f), 'rb').read(), 9)) for f in files)
        rows.append((program, raw, packed, {f: os.path.getsize(os.path.join(site_dir, f)) for f in files}))
    return rows


def picture_times_web(browser, bench_url):
    browser.open(bench_url)
    browser.wait_for('lines.length > 0 && lines[lines.length - 1].includes("done")', 'the pictures in WebAssembly',
                     timeout=600)
    return [json.loads(line) for line in browser.evaluate('lines') if 'done' not in line]


def picture_times_native(native_dir):
    done = subprocess.run([os.path.join(native_dir, 'bench', 'picture_times')], capture_output=True, text=True,
                          check=True)
    return [json.loads(line) for line in done.stdout.splitlines() if 'done' not in line]


def cpu_seconds(root_pid):
    """User and system time of a process and all its descendants."""
    total, pending = 0.0, [root_pid]
    ticks = os.sysconf('SC_CLK_TCK')
    while pending:
        pid = pending.pop()
        try:
            fields = open(f'/proc/{pid}/stat').read().rsplit(')', 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / ticks
            for task in os.listdir(f'/proc/{pid}/task'):
                pending.extend(int(c) for c in open(f'/proc/{pid}/task/{task}/children').read().split())
        except (FileNotFoundError, ProcessLookupError):
            continue
    return total


def idle(browser, seconds):
    def task_seconds():
        metrics = browser.call('Performance.getMetrics')['metrics']
        return next(m['value'] for m in metrics if m['name'] == 'TaskDuration')
    before_calls = browser.evaluate('JSON.stringify(meshCalls)')
    before_task, before_cpu = task_seconds(), cpu_seconds(browser.process.pid)
    time.sleep(seconds)
    after_task, after_cpu = task_seconds(), cpu_seconds(browser.process.pid)
    after_calls = browser.evaluate('JSON.stringify(meshCalls)')
    calls = {k: json.loads(after_calls)[k] - json.loads(before_calls)[k] for k in json.loads(after_calls)}
    return after_task - before_task, after_cpu - before_cpu, calls


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--web-dir', default='build-web')
    parser.add_argument('--native-dir', default='build')
    parser.add_argument('--loads', type=int, default=10)
    parser.add_argument('--idle', type=float, default=10.0)
    parser.add_argument('--pictures-only', action='store_true')
    args = parser.parse_args()
    site_dir = os.path.join(args.web_dir, 'site')
    programs = [p for p in PROGRAMS if os.path.exists(os.path.join(site_dir, f'{p}.js'))]

    site = Site(site_dir)
    bench = Site(os.path.join(args.web_dir, 'bench'))
    browser = Browser()
    try:
        browser.call('Page.addScriptToEvaluateOnNewDocument', source=CALL_WATCH)
        browser.call('Performance.enable')

        if not args.pictures_only:
            measure_page(browser, site, site_dir, programs, args)
        pictures(browser, bench, args)
    finally:
        browser.close()
        site.close()
        bench.close()


def measure_page(browser, site, site_dir, programs, args):
    print('## Load to the first prompt (loopback, headless Chromium, cache off)\n')
    print('| program | median (ms) | slowest (ms) |\n|---|---:|---:|')
    for program, median, slowest in measure_loads(browser, site.url, programs, args.loads):
        print(f'| `{program}` | {median:.0f} | {slowest:.0f} |')

    single_file = os.path.abspath(os.path.join(site_dir, 'mesh.html'))
    if os.path.exists(single_file):
        print('\n## Load to the first prompt of mesh.html, opened as a file\n')
        print('| program | median (ms) | slowest (ms) |\n|---|---:|---:|')
        for program, median, slowest in measure_loads(browser, 'file://' + single_file, programs, args.loads):
            print(f'| `{program}` | {median:.0f} | {slowest:.0f} |')
        page = open(single_file, 'rb').read()
        print(f'\nmesh.html: {len(page) / 1000:.1f} KB, {len(gzip.compress(page, 9)) / 1000:.1f} KB gzip-compressed')

    print('\n## What a visitor downloads for one program\n')
    print('| program | files | raw (KB) | gzip (KB) |\n|---|---|---:|---:|')
    for program, raw, packed, files in measure_sizes(site_dir, programs):
        listing = ', '.join(f'{name} {size / 1000:.1f}' for name, size in files.items())
        print(f'| `{program}` | {listing} | {raw / 1000:.1f} | {packed / 1000:.1f} |')

    print('\n## Idle tab\n')
    print('| where | main thread busy (ms) | browser CPU (ms) | timers | intervals | animation frames |')
    print('|---|---:|---:|---:|---:|---:|')
    first_prompt(browser, f'{site.url}?program={programs[0]}')
    time.sleep(2)  # what the browser does just after a load is the load's
    rows = [('first prompt', idle(browser, args.idle))]
    for key in ['Enter', 'Enter', 'Enter', 'x']:
        browser.press('\n' if key == 'Enter' else key)
    browser.wait_for(f'{CONSOLE}.state === "key" && {CONSOLE}.keys.length === 0 && {CONSOLE}.heard === 4',
                     'the choice')
    rows.append(('choice prompt', idle(browser, args.idle)))
    for where, (task, cpu, calls) in rows:
        print(f'| `{programs[0]}`, {where}, {args.idle:g} s | {task * 1000:.1f} | {cpu * 1000:.0f} | '
              f'{calls["timers"]} | {calls["intervals"]} | {calls["frames"]} |')


def pictures(browser, bench, args):
    print('\n## Pictures at the largest densities (the fastest of 15 rounds)\n')
    web = picture_times_web(browser, bench.url + 'picture_times.html')
    native = {(r['build'], r['demo']): r for r in picture_times_native(args.native_dir)}
    print('| program | demo | l | D | WebAssembly (ms) | native (ms) | ratio | fallbacks (web, native) |\n'
          '|---|---:|---:|---:|---:|---:|---:|---:|')
    for r in web:
        n = native[(r['build'], r['demo'])]
        print(f'| `{r["build"]}` | {r["demo"]} | {r["l"] or "–"} | {r["D"]} | {r["ms"]:.3f} | {n["ms"]:.3f} | '
              f'{r["ms"] / n["ms"]:.2f} | {r.get("fallbacks", 0)}, {n.get("fallbacks", 0)} |')
    print('\n## The twelve pictures in all\n')
    print('| program | WebAssembly (ms) | native (ms) | fallbacks (web, native) |\n|---|---:|---:|---:|')
    web_sum, native_sum = {}, {}
    for build in dict.fromkeys(r['build'] for r in web):
        web_sum[build] = sum(r['ms'] for r in web if r['build'] == build)
        native_sum[build] = sum(r['ms'] for (b, _), r in native.items() if b == build)
        fallbacks = (sum(r.get('fallbacks', 0) for r in web if r['build'] == build),
                     sum(r.get('fallbacks', 0) for (b, _), r in native.items() if b == build))
        print(f'| `{build}` | {web_sum[build]:.3f} | {native_sum[build]:.3f} | {fallbacks[0]}, {fallbacks[1]} |')
    if 'meshsolo' in web_sum and 'mesh350' in native_sum:
        print(f'\nmeshsolo natively: {native_sum["meshsolo"] / native_sum["mesh350"]:.2f} times mesh350 natively '
              f'(goal: at most 2); in WebAssembly: {web_sum["meshsolo"] / native_sum["mesh350"]:.2f} times '
              f'mesh350 natively (goal: at most 3).')
    for build in sorted({b for b, _ in native} - {r['build'] for r in web}):
        print(f'\n{build} is not in the web build; natively its largest picture takes '
              f'{max(r["ms"] for (b, _), r in native.items() if b == build):.3f} ms.')


if __name__ == '__main__':
    main()
