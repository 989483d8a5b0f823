#!/usr/bin/python3
"""meshshot's pictures a second against another meshshot (an earlier build), in the same run.

usage: bench/meshshot/measure.py [--meshshot build/bin/meshshot] (--baseline FILE | --against COMMIT)
                                 [--runs 20] [--programs mesh200,mesh350,meshsolo]
                                 [--shapes native,display] [--work DIR] [--reuse-out]

Each run is one meshshot process through the twelve demonstrations of a program at their defaults
(12 pictures, 24 screens saved), timed from its start to its end, wall clock and CPU (user and
system, from the finished process); pictures a second are 12 over the median wall time. The two
meshshots take turns, run by run, so that a slow spell of the machine falls on both alike; the
ratio is the median of each pair's ratio. Each run writes into a new empty folder in --work
(default: a folder beside --meshshot), removed after it; --reuse-out writes every run into the
folder of the run before it instead, over its files.

Before timing, the two runs of each program and shape must save the same screens with the same
pixels (the palette's colours for each pixel, or the colours of an RGB file); the bytes of the
files of both are added up and printed.

--against COMMIT builds meshshot of that commit (git worktree add, then cmake and the target
meshshot alone, RelWithDebInfo, no tests) in a temporary folder, and removes it after.
Needs Debian's python3 with numpy and PIL.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

import numpy as np
from PIL import Image

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir))
sys.path.insert(0, os.path.join(ROOT, 'bench'))
from commit_build import Scratch, built_program, cmake_build  # noqa: E402

PICTURES = 12
# The twelve demonstrations at their defaults (demonstrations 8 to 11 ask two questions), then E;
# a keys file, in which a line break is Enter.
KEYS = ''.join('\n' * (2 if 8 <= demo <= 11 else 3) + 'x' + ('N' if demo < PICTURES else 'E')
               for demo in range(1, PICTURES + 1))


def build_baseline(commit, scratch):
    """meshshot of the commit, built in a worktree in the scratch folder."""
    tree = scratch.tree(commit, 'baseline')
    build = os.path.join(tree, 'build')
    cmake_build(tree, build, ['meshshot'], '-DBUILD_TESTING=OFF', '-DMESH_BENCH=OFF')
    return built_program(build, 'meshshot', commit)


def run_once(meshshot, program, shape, keys, out):
    command = [meshshot, '--build', program, '--keys-file', keys, '--out', out]
    if shape == 'display':
        command += ['--shape', 'display']
    started = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - started
    if status != 0:
        raise SystemExit(f'{" ".join(command)} ended with status {status}')
    return wall, usage.ru_utime + usage.ru_stime


def pixels(path):
    """What a PNG file shows: its colour numbers and palette when indexed, and its colours as RGB."""
    image = Image.open(path)
    indexed = np.asarray(image) if image.mode == 'P' else None
    return indexed, np.asarray(image.convert('RGB'))


def same_pictures(a_dir, b_dir):
    """The files of two runs, the same screens with the same pixels; the bytes of each run's PNG files."""
    names = sorted(n for n in os.listdir(a_dir) if n.endswith('.png'))
    if names != sorted(n for n in os.listdir(b_dir) if n.endswith('.png')):
        raise SystemExit(f'the two meshshots saved different files in {a_dir} and {b_dir}')
    a_bytes = b_bytes = 0
    for name in names:
        a, b = os.path.join(a_dir, name), os.path.join(b_dir, name)
        a_bytes += os.path.getsize(a)
        b_bytes += os.path.getsize(b)
        (a_indexed, a_rgb), (b_indexed, b_rgb) = pixels(a), pixels(b)
        if a_rgb.shape != b_rgb.shape or (a_rgb != b_rgb).any():
            raise SystemExit(f'{name}: the two meshshots saved different pictures')
        # A screen's file is its colour numbers: they must be the same too, not only their colours.
        if not name.endswith('-display.png') and (a_indexed is None or b_indexed is None or
                                                  (a_indexed != b_indexed).any()):
            raise SystemExit(f'{name}: the two meshshots saved different colour numbers')
    return len(names), a_bytes, b_bytes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--meshshot', default=os.path.join(ROOT, 'build', 'bin', 'meshshot'))
    baseline = parser.add_mutually_exclusive_group(required=True)
    baseline.add_argument('--baseline', help='the meshshot to compare with')
    baseline.add_argument('--against', metavar='COMMIT', help='build the meshshot of this commit to compare with')
    parser.add_argument('--runs', type=int, default=20)
    parser.add_argument('--programs', default='mesh200,mesh350,meshsolo')
    parser.add_argument('--shapes', default='native,display')
    parser.add_argument('--work')
    parser.add_argument('--reuse-out', action='store_true')
    args = parser.parse_args()

    meshshot = os.path.abspath(args.meshshot)
    with Scratch('meshshot-bench-', args.work or os.path.dirname(meshshot)) as scratch:
        work = scratch.path
        if args.against:
            reference = build_baseline(args.against, scratch)
        else:
            reference = os.path.abspath(args.baseline)
        keys = os.path.join(work, 'keys')
        with open(keys, 'w') as f:
            f.write(KEYS)

        print(f'{meshshot} (A) against {reference} (B), {args.runs} runs each, taking turns; '
              f'{"over the files of the run before" if args.reuse_out else "each run into a new folder"}')
        print()
        print('| program | shape | A pictures/s | B pictures/s | A ÷ B | A wall, CPU (ms) | B wall, CPU (ms) | '
              'files | A bytes | B bytes |')
        print('|---|---|---:|---:|---:|---:|---:|---:|---:|---:|')
        for shape in args.shapes.split(','):
            for program in args.programs.split(','):
                checked = {}
                for name, command in (('A', meshshot), ('B', reference)):
                    checked[name] = os.path.join(work, f'check-{name}')
                    run_once(command, program, shape, keys, checked[name])
                files, a_bytes, b_bytes = same_pictures(checked['A'], checked['B'])
                times = {'A': [], 'B': []}
                for n in range(args.runs):
                    for name, command in (('A', meshshot), ('B', reference)):
                        out = checked[name] if args.reuse_out else os.path.join(work, f'{name}{n}')
                        times[name].append(run_once(command, program, shape, keys, out))
                        if not args.reuse_out:
                            shutil.rmtree(out)
                for name in checked:
                    shutil.rmtree(checked[name])
                wall = {k: statistics.median(w for w, _ in v) for k, v in times.items()}
                cpu = {k: statistics.median(c for _, c in v) for k, v in times.items()}
                ratio = statistics.median(b[0] / a[0] for a, b in zip(times['A'], times['B']))
                print(f'| {program} | {shape} | {PICTURES / wall["A"]:.0f} | {PICTURES / wall["B"]:.0f} | '
                      f'{ratio:.2f} | {wall["A"] * 1e3:.1f}, {cpu["A"] * 1e3:.1f} | '
                      f'{wall["B"] * 1e3:.1f}, {cpu["B"] * 1e3:.1f} | {files} | {a_bytes} | {b_bytes} |',
                      flush=True)


if __name__ == '__main__':
    sys.exit(main())
