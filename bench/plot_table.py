#!/usr/bin/python3
"""Runs the picture benchmarks and prints their table in Markdown.

    bench/plot_table.py [--bench build/bench/plot_bench]
                        [--builds mesh200,mesh350,meshsolo,meshsolo-fast-soft,meshsolo-long-double,meshsolo-soft]
                        [--repetitions 20] [--min-time 0.05]

One row per build, demonstration and density set: the densities (l and D as answered, with the
dot density the plot works with in brackets where parameter entry halves it), the number of
surface evaluations, the CPU time of the whole plot and of its bare surface evaluations, and
their ratio. The repetitions of all benchmarks run interleaved in random order, and each time is
the fastest of its repetitions: on a shared machine other work only ever adds time, so the
fastest run is the one least disturbed. The last column names the goals a row misses: a picture
within 1.5 times its bare evaluations and within 2 ms. A second table adds up each build's twelve
pictures at the largest densities, with the decisions the fast path left to the extended type,
and sets the sums beside mesh350's: the goal for meshsolo is at most 2 times.
"""
import argparse
import json
import os
import subprocess
import sys

RATIO_GOAL = 1.5
MESHSOLO_GOAL = 2.0  # meshsolo's twelve largest pictures against mesh350's
TIME_GOAL_MS = 2.0
UNIT_TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def run(bench, builds, repetitions, min_time):
    pattern = "/(" + "|".join(builds) + ")/"
    command = [bench, "--benchmark_format=json", f"--benchmark_filter={pattern}",
               f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true",
               f"--benchmark_min_time={min_time}"]
    print("running:", " ".join(command), file=sys.stderr, flush=True)
    done = subprocess.run(command, stdout=subprocess.PIPE, check=True, text=True)
    return json.loads(done.stdout)


def fastest(report):
    """The fastest repetition's CPU time in ms, and the counters, of every benchmark by name."""
    rows = {}
    for b in report["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        name = b.get("run_name", b["name"])
        ms = b["cpu_time"] * UNIT_TO_MS[b["time_unit"]]
        if name not in rows or ms < rows[name]["ms"]:
            rows[name] = dict(b, ms=ms)
    return rows


def number(v):
    return f"{v:g}"


def table(rows, builds):
    lines = ["| build | demo | l | D | evaluations | plot (ms) | evaluations only (ms) | ratio | misses |",
             "|---|---:|---:|---:|---:|---:|---:|---:|---|"]
    missed = 0
    for build in builds:
        for demo in range(1, 13):
            for densities in ("defaults", "largest"):
                key = f"{build}/demo{demo:02d}/{densities}"
                plot, evaluation = rows.get("plot/" + key), rows.get("eval/" + key)
                if plot is None or evaluation is None:
                    continue
                l = number(plot["l"]) if plot["l"] else "–"
                dots = number(plot["D"])
                if plot["d"] != plot["D"]:
                    dots += f" ({number(plot['d'])})"
                ratio = plot["ms"] / evaluation["ms"]
                misses = []
                if ratio > RATIO_GOAL:
                    misses.append("ratio")
                if plot["ms"] > TIME_GOAL_MS:
                    misses.append("time")
                missed += bool(misses)
                lines.append(f"| {build} | {demo} | {l} | {dots} | {int(plot['evaluations'])} | "
                             f"{plot['ms']:.3f} | {evaluation['ms']:.3f} | {ratio:.2f} | {', '.join(misses)} |")
    return lines, missed


def sums(rows, builds):
    """Each build's twelve pictures at the largest densities, in all, beside mesh350's."""
    total = {}
    for build in builds:
        plots = [rows.get(f"plot/{build}/demo{demo:02d}/largest") for demo in range(1, 13)]
        if all(plots):
            total[build] = (sum(p["ms"] for p in plots), sum(p.get("fallbacks", 0) for p in plots))
    lines = ["| build | twelve largest (ms) | against mesh350 | fallbacks |", "|---|---:|---:|---:|"]
    for build, (ms, fallbacks) in total.items():
        against = f"{ms / total['mesh350'][0]:.2f}" if "mesh350" in total else "–"
        lines.append(f"| {build} | {ms:.3f} | {against} | {int(fallbacks)} |")
    if "meshsolo" in total and "mesh350" in total:
        ratio = total["meshsolo"][0] / total["mesh350"][0]
        lines.append("")
        lines.append(f"meshsolo's twelve largest take {ratio:.2f} times mesh350's "
                     f"(goal: at most {MESHSOLO_GOAL:g}){'' if ratio <= MESHSOLO_GOAL else ': missed'}.")
    return lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench", default=os.path.join(here, "..", "build", "bench", "plot_bench"),
                        help="the benchmark program (default: build/bench/plot_bench)")
    parser.add_argument("--builds",
                        default="mesh200,mesh350,meshsolo,meshsolo-fast-soft,meshsolo-long-double,meshsolo-soft",
                        help="comma-separated builds to run (default: all)")
    parser.add_argument("--repetitions", type=int, default=20)
    parser.add_argument("--min-time", type=float, default=0.05, help="seconds per repetition of a benchmark")
    args = parser.parse_args()

    builds = [b for b in args.builds.split(",") if b]
    report = run(args.bench, builds, args.repetitions, args.min_time)
    rows = fastest(report)
    lines, missed = table(rows, builds)
    context = report.get("context", {})
    print(f"Fastest CPU time of {args.repetitions} interleaved repetitions; "
          f"{context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz; {context.get('date', '')}.")
    print()
    print("\n".join(lines))
    print()
    print(f"{missed} of {len(lines) - 2} rows miss a goal "
          f"(ratio above {RATIO_GOAL}, or a plot above {TIME_GOAL_MS} ms).")
    print()
    print("\n".join(sums(rows, builds)))


if __name__ == "__main__":
    main()
