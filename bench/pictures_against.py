#!/usr/bin/python3
"""The pictures at the largest densities against those of an earlier commit, in the same run,
natively and (with --web) in WebAssembly in headless Chromium.

usage: bench/pictures_against.py --against COMMIT [--native-dir build] [--web-dir build-web] [--web]
                                 [--runs 4] [--builds mesh200,mesh350,meshsolo]

bench/picture_times (and its page in build-web/bench) times every picture at the largest
densities, the fastest of 15 rounds in which the pictures take turns. Here this build's and the
commit's take turns as well, a whole run each, --runs times, and each picture's time is the fastest
of its runs: a slow spell of the shared machine falls on both alike. The commit's picture_times is
built in a temporary git worktree (cmake, the target picture_times, RelWithDebInfo as the default
preset; with --web also the preset web's picture_times_web) and removed after. Prints each
picture's time for both and the twelve pictures' sums, and their ratio.
Needs, for --web, Debian's chromium and python3-websocket, and the web build of this tree.
"""
import argparse
import json
import os
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
sys.path.insert(0, os.path.join(ROOT, 'tests', 'web'))
sys.path.insert(0, os.path.join(ROOT, 'bench'))
from commit_build import Scratch, cmake_build  # noqa: E402


def build_commit(commit, scratch, web):
    """The commit's native bench directory and (with web) its web bench directory."""
    tree = scratch.tree(commit)
    jobs = str(os.cpu_count() or 4)
    native = os.path.join(tree, 'build')
    cmake_build(tree, native, ['picture_times'])
    web_bench = None
    if web:
        env = dict(os.environ, NODE_PATH='/usr/share/nodejs')
        subprocess.run(['cmake', '--preset', 'web'], cwd=tree, check=True, stdout=subprocess.DEVNULL, env=env)
        subprocess.run(['cmake', '--build', '--preset', 'web', '--target', 'picture_times_web', '-j', jobs],
                       cwd=tree, check=True, stdout=subprocess.DEVNULL, env=env)
        web_bench = os.path.join(tree, 'build-web', 'bench')
    return os.path.join(native, 'bench'), web_bench


def native_times(bench_dir, builds):
    done = subprocess.run([os.path.join(bench_dir, 'picture_times'), *builds], capture_output=True, text=True,
                          check=True)
    return [json.loads(line) for line in done.stdout.splitlines() if 'done' not in line]


def web_times(browser, site, builds):
    browser.open(site.url + 'picture_times.html')
    browser.wait_for('lines.length > 0 && lines[lines.length - 1].includes("done")', 'the pictures in WebAssembly',
                     timeout=900)
    lines = [json.loads(line) for line in browser.evaluate('lines') if 'done' not in line]
    return [r for r in lines if r['build'] in builds]


def fastest(runs):
    best = {}
    for run in runs:
        for r in run:
            key = (r['build'], r['demo'])
            best[key] = min(best.get(key, r['ms']), r['ms'])
    return best


def report(title, ours, theirs, builds):
    print(f'\n## {title}\n')
    print('| program | ' + ' | '.join(str(d) for d in range(1, 13)) + ' | all twelve (ms) | ratio |')
    print('|---|' + '---:|' * 14)
    for build in builds:
        if (build, 1) not in ours or (build, 1) not in theirs:
            continue
        cells = [f'{ours[(build, d)]:.3f} / {theirs[(build, d)]:.3f}' for d in range(1, 13)]
        a = sum(ours[(build, d)] for d in range(1, 13))
        b = sum(theirs[(build, d)] for d in range(1, 13))
        print(f'| `{build}` | ' + ' | '.join(cells) + f' | {a:.3f} / {b:.3f} | {a / b:.3f} |')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--against', required=True, metavar='COMMIT')
    parser.add_argument('--native-dir', default=os.path.join(ROOT, 'build'))
    parser.add_argument('--web-dir', default=os.path.join(ROOT, 'build-web'))
    parser.add_argument('--web', action='store_true')
    parser.add_argument('--runs', type=int, default=4)
    parser.add_argument('--builds', default='mesh200,mesh350,meshsolo')
    args = parser.parse_args()
    builds = args.builds.split(',')

    with Scratch('pictures-against-', args.native_dir) as scratch:
        their_native, their_web = build_commit(args.against, scratch, args.web)
        our_native = os.path.join(args.native_dir, 'bench')
        print(f'This tree ({our_native}) against {args.against}, each picture the fastest of {args.runs} runs '
              'taking turns; ms this tree / the commit')
        ours, theirs = [], []
        for _ in range(args.runs):
            ours.append(native_times(our_native, builds))
            theirs.append(native_times(their_native, builds))
        report('Natively', fastest(ours), fastest(theirs), builds)
        if args.web:
            from browser import Browser, Site  # noqa: E402 (Debian's python3-websocket, for --web only)
            our_site, their_site = Site(os.path.join(args.web_dir, 'bench')), Site(their_web)
            browser = Browser()
            try:
                ours, theirs = [], []
                for _ in range(args.runs):
                    ours.append(web_times(browser, our_site, builds))
                    theirs.append(web_times(browser, their_site, builds))
            finally:
                browser.close()
                our_site.close()
                their_site.close()
            report('In WebAssembly (headless Chromium)', fastest(ours), fastest(theirs), builds)


if __name__ == '__main__':
    sys.exit(main())
