#!/usr/bin/python3
"""Runs meshshot for a table of typed answers and compares every picture it saves, pixel by pixel
and colour by colour, with the independent rendering of render.py.

  cross_check.py MESHSHOT [--out DIR] [--build NAME ...]

Each build runs once, through all twelve demonstrations in order, repeating a demonstration (R)
for each further answer set of the table. Only the text cells of the bottom row that the choice
prompt painted are left out of the comparison. On a mismatch the reference picture is written
next to meshshot's as NNN-demoDD-reference.png, and the case, the number of differing pixels and
the first few of them are printed. Exit status 0 when every picture matches.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image

sys.dont_write_bytecode = True  # leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import render  # noqa: E402

BUILD_NAMES = ("mesh200", "mesh350", "meshsolo")
UPRIGHT_AND_OBLIQUE = (1, 2, 3, 4, 5, 6, 7, 12)  # the demonstrations that ask the line density


def answers(demo, l="", D="", angle=""):
    """Typed answers in prompt order; the line density only where it is asked."""
    return (l, D, angle) if render.asks_line_density(demo) else (D, angle)


def case_table():
    """(demo, answers) in the order they run; the defaults of every demonstration come first."""
    rows = {demo: [answers(demo)] for demo in range(1, 13)}

    def add(demo, **typed):
        rows[demo].append(answers(demo, **typed))

    # Line densities: the largest, fractions (4*l = 2 and 9.2) and a negative one, in every
    # demonstration that asks it.
    for demo in UPRIGHT_AND_OBLIQUE:
        for l in ("8", "0.5", "2.3", "-3"):
            add(demo, l=l)
    # Dot densities: the largest, below 2 (no diagonal sweep columns), fractions, odd numbers
    # (5*d and 4*D not whole, half densities that are not whole) and a negative one.
    for demo in range(1, 13):
        for D in ("64", "1", "2.3", "5", "33", "-4"):
            add(demo, D=D)
    # Viewing angles, including the two ends of the accepted range and 400 (accepted by
    # mesh350 and meshsolo from demonstration 6 on, replaced elsewhere).
    for demo in (1, 6, 8, 10):
        for angle in ("0.01", "16", "90", "180", "270", "360", "400", "-30", "361"):
            add(demo, angle=angle)
    # Replaced and odd answers: too large, zero, not a number, figures then letters, blanks,
    # a quoted field with a comma, an exponent, minus zero.
    add(1, l="9", D="65", angle="0")
    add(1, l="12abc", D="12abc", angle="abc")
    add(2, l=" 2", D="3,5", angle="1e1")
    add(3, l='"7,5"', D="-0", angle="45.5")
    add(8, D="16abc", angle="-0")
    add(9, D="8")
    add(9, D="20")
    add(9, D="9", angle="30")
    add(10, D="1e1", angle="1E2")
    # Combinations that reach the rarer paths: the disc-grid square with a line density whose
    # 4*l is not whole, the oblique sweep with a half density that is not whole, fine meshes
    # at steep angles.
    add(5, l="2.3", D="5", angle="30")
    add(5, l="0.3", D="64", angle="89")
    add(7, l="2.3", D="33", angle="16")
    add(12, l="7.7", D="63", angle="300")
    add(6, l="1.1", D="40", angle="10")
    add(11, D="63", angle="5")
    add(4, l="7.9", D="0.3", angle="120")
    # Cases whose meshsolo pictures depend on which values are held as float32 variables (each
    # differs by a few pixels under the other reading): the column limit 5*d held as a float32
    # (d = 1.4), the line start from the stored column position, the distance stored after its
    # factor 0.75, the depth step w and the lattice offset o stored...
    add(6, D="1.4")
    add(6, D="21", angle="45")
    add(12, l="8", D="17.9", angle="45")
    add(6, l="8", D="63", angle="45")
    add(7, l="7.1", D="5", angle="45")
    add(10, D="40.7", angle="85")
    # ... and the angle converted in one extended expression, the auxiliary t of demonstration 2
    # stored.
    add(10, angle="57.5")
    add(2, l="8", D="64", angle="74")
    # Repeats with the same answers after a different picture.
    add(1, l="", D="", angle="")
    add(5, l="", D="", angle="")
    add(12, l="", D="", angle="")
    return [(demo, typed) for demo in range(1, 13) for typed in rows[demo]]


# Disagreements attributed to meshshot, left out of the run until they are fixed: (build, demo,
# answers, reason). None at present.
KNOWN_FAULTS = [
]


def key_script(cases):
    """The typed-ahead keys for cases that run in order: answers, a key to end the beep, then R for
    the same demonstration, N for the next one, or E after the last case."""
    def escape(text):
        return text.replace("\\", "\\\\")

    keys = []
    for index, (demo, typed) in enumerate(cases):
        keys += [escape(t) + "\\n" for t in typed]
        keys.append("x")
        if index + 1 == len(cases):
            keys.append("E")
        else:
            next_demo = cases[index + 1][0]
            assert next_demo in (demo, demo + 1), "every demonstration runs, in order"
            keys.append("R" if next_demo == demo else "N")
    return "".join(keys)


LINE = re.compile(r"^(\d{3}) demo=(\d{2}) l=(\S+) D=(\S+) angle=(\S+) tones=(\d+)$")


def check_build(meshshot, build, out_dir):
    """Runs the build's cases; returns the number of cases and the failure reports by run."""
    left_out = {(b, d, tuple(a)) for b, d, a, _ in KNOWN_FAULTS}
    cases = [(d, a) for d, a in case_table() if (build, d, a) not in left_out]
    shutil.rmtree(out_dir, ignore_errors=True)  # no picture of an earlier run is read
    os.makedirs(out_dir)
    proc = subprocess.run([meshshot, "--build", build, "--keys", key_script(cases), "--out", out_dir],
                          capture_output=True, text=True, timeout=600)
    lines = proc.stdout.splitlines()
    failures = {}

    def fail(run, report):
        failures.setdefault(run, []).append(report)

    if proc.returncode != 0 or len(lines) != len(cases):
        for run in range(len(lines) + 1, len(cases) + 1):
            fail(run, f"{build}: run {run:03d} not reached: meshshot exited with {proc.returncode} "
                      f"after {len(lines)} runs: {proc.stderr.strip()}")

    width, height = render.BUILDS[build]["size"]
    cell = render.BUILDS[build]["cell_height"]
    for run, ((demo, typed), line) in enumerate(zip(cases, lines), start=1):
        match = LINE.match(line)
        label = f"{build} demo {demo} answers {list(typed)} (run {run:03d})"
        if not match or int(match.group(1)) != run or int(match.group(2)) != demo:
            fail(run, f"{label}: unexpected report line {line!r}")
            continue
        params = render.parameter_entry(build, demo, typed)
        # meshshot prints each float32 in its shortest form; read back, it is the same float32.
        shown = [match.group(3), match.group(4), match.group(5)]
        want = ["-" if params.l is None else params.l, params.D, params.angle]
        if any(w != (s if s == "-" else render.parse_answer(s)) for s, w in zip(shown, want)):
            fail(run, f"{label}: meshshot accepted {line!r}, the reference l={want[0]} D={want[1]} "
                      f"angle={want[2]}")
        stem = os.path.join(out_dir, f"{run:03d}-demo{demo:02d}")
        image = Image.open(stem + ".png")
        if image.mode != "P" or image.size != (width, height):
            fail(run, f"{label}: {stem}.png is {image.mode} {image.size}")
            continue
        actual = np.array(image)
        expected = render.render_params(build, demo, params)
        # The choice prompt repaints its cells of text row 25.
        mask = np.ones_like(actual, dtype=bool)
        mask[24 * cell:25 * cell, :len(render.CHOICE_PROMPTS[demo]) * 8] = False
        differ = (actual != expected) & mask
        count = int(differ.sum())
        if count:
            rows, columns = np.nonzero(differ)
            first = ", ".join(f"({c},{r}) is {actual[r, c]}, not {expected[r, c]}"
                              for r, c in list(zip(rows, columns))[:6])
            reference_path = stem + "-reference.png"
            render.save_png(expected, build, reference_path)
            fail(run, f"{label}: {count} pixels differ (column,row): {first}; see {stem}.png "
                      f"and {reference_path}")
    return len(cases), failures


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("meshshot")
    ap.add_argument("--out", help="where meshshot saves its pictures (default: a new temporary folder)")
    ap.add_argument("--build", action="append", choices=BUILD_NAMES)
    args = ap.parse_args(argv)
    out = args.out or tempfile.mkdtemp(prefix="mesh-cross-check-")
    passed = failed = 0
    for build in args.build or BUILD_NAMES:
        started = time.time()
        count, failures = check_build(args.meshshot, build, os.path.join(out, build))
        print(f"{build}: {count} pictures, {len(failures)} failed, {time.time() - started:.1f} s",
              flush=True)
        for reports in failures.values():
            for report in reports:
                print("MISMATCH " + report)
        passed += count - len(failures)
        failed += len(failures)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
