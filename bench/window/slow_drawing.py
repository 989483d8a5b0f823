#!/usr/bin/python3
"""The CPU time of a slow drawing in a large window, the program and the X server together, against
an earlier commit's program in the same run.

usage: bench/window/slow_drawing.py (--against COMMIT | --baseline PROGRAM) [--build-dir build]
                                    [--program mesh350] [--size 4096x3072] [--draw-time 4] [--runs 5]

Under an Xvfb screen of --size, the program is started with --draw-time, its window made as large
as the screen, the three questions answered with Enter, and from the last Enter for the drawing
time the CPU time (user and system, from /proc) of the program and of the X server is added up.
This build's program and the other take turns, --runs times each; the medians and the median of
the pairs' ratios are printed. --against COMMIT builds that commit's program (cmake, the one
target, RelWithDebInfo) in a temporary git worktree and removes it after.
Needs Xvfb and xdotool.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir))
sys.path.insert(0, os.path.join(ROOT, 'tests', 'window'))
from xdisplay import Display, Failure  # noqa: E402
sys.path.insert(0, os.path.join(ROOT, 'bench'))
from commit_build import Scratch, built_program, cmake_build  # noqa: E402


def build_commit(commit, program, scratch):
    tree = scratch.tree(commit)
    build = os.path.join(tree, 'build')
    cmake_build(tree, build, [program], '-DBUILD_TESTING=OFF')
    return built_program(build, program, commit)


def cpu_seconds(pid):
    with open(f'/proc/{pid}/stat') as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def drawing(path, display, size, seconds):
    """The CPU seconds of the program and of the X server while the picture is drawn."""
    env = dict(os.environ, DISPLAY=display.name, SDL_AUDIODRIVER='dummy')
    env.pop('SDL_VIDEODRIVER', None)
    name = os.path.basename(path)
    process = subprocess.Popen([path, '--draw-time', str(seconds)], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        found = subprocess.run(['timeout', '30', 'xdotool', 'search', '--sync', '--name', f'^{name}$'], env=env,
                               capture_output=True, text=True).stdout.split()
        if not found:
            raise SystemExit(f'{name}: no window appeared')
        window = found[0]
        width, height = size.split('x')
        subprocess.run(['xdotool', 'windowmove', '--sync', window, '0', '0'], env=env, check=True)
        subprocess.run(['xdotool', 'windowsize', '--sync', window, width, height], env=env, check=True)
        subprocess.run(['xdotool', 'windowfocus', '--sync', window], env=env, check=True)
        time.sleep(1)  # the new size shown, the first prompt waiting
        subprocess.run(['xdotool', 'key', 'Return', 'Return'], env=env, check=True)
        time.sleep(0.5)
        before = cpu_seconds(process.pid) + cpu_seconds(display.xvfb.pid)
        subprocess.run(['xdotool', 'key', 'Return'], env=env, check=True)
        time.sleep(seconds)
        return cpu_seconds(process.pid) + cpu_seconds(display.xvfb.pid) - before
    finally:
        process.terminate()
        process.wait(10)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    other = parser.add_mutually_exclusive_group(required=True)
    other.add_argument('--against', metavar='COMMIT')
    other.add_argument('--baseline', metavar='PROGRAM')
    parser.add_argument('--build-dir', default=os.path.join(ROOT, 'build'))
    parser.add_argument('--program', default='mesh350')
    parser.add_argument('--size', default='4096x3072')
    parser.add_argument('--draw-time', type=float, default=4)
    parser.add_argument('--runs', type=int, default=5)
    args = parser.parse_args()

    with Scratch('slow-drawing-', args.build_dir) as scratch:
        if args.against:
            theirs = build_commit(args.against, args.program, scratch)
        else:
            theirs = os.path.abspath(args.baseline)
        ours = os.path.join(args.build_dir, 'bin', args.program)
        try:
            display = Display(size=args.size)
        except Failure as f:
            raise SystemExit(str(f))
        try:
            times = {'ours': [], 'theirs': []}
            for _ in range(args.runs):
                times['ours'].append(drawing(ours, display, args.size, args.draw_time))
                times['theirs'].append(drawing(theirs, display, args.size, args.draw_time))
        finally:
            display.close()
        ratio = statistics.median(a / b for a, b in zip(times['ours'], times['theirs']))
        print(f'{args.program} drawn over {args.draw_time:g} s in a {args.size} window, CPU seconds of the program '
              f'and the X server together, median of {args.runs} runs taking turns:')
        print(f'  this build: {statistics.median(times["ours"]):.3f} s   ({" ".join(f"{t:.2f}" for t in times["ours"])})')
        print(f'  {args.against or theirs}: {statistics.median(times["theirs"]):.3f} s   '
              f'({" ".join(f"{t:.2f}" for t in times["theirs"])})')
        print(f'  ratio: {ratio:.3f}')


if __name__ == '__main__':
    sys.exit(main())
