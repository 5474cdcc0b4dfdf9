#!/usr/bin/env python3
"""Prints the goal table of scripts/bench.sh from bench/goals.tsv and the JSON output of the benchmarks.

Each row's figure and floor are medians of the repetitions (the single run when there are none), so a row
reads as a ratio measured in one process. Exit status 1 when a benchmark reported an error; goals that are
not met are reported, not failed: timing varies with the machine.
"""
import json
import re
import sys

UNITS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load_runs(path):
    with open(path) as f:
        data = json.load(f)
    medians, singles, errors = {}, {}, []
    for run in data.get("benchmarks", []):
        if run.get("error_occurred"):
            errors.append(f"{run.get('name')}: {run.get('error_message', 'error')}")
            continue
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                medians[run["run_name"]] = run
        else:
            singles.setdefault(run.get("run_name", run["name"]), run)
    return {**singles, **medians}, errors


def value(runs, named):
    """The figure named by NAME or NAME@COUNTER, in nanoseconds for times and counters of time."""
    name, _, counter = named.partition("@")
    run = runs.get(name)
    if run is None:
        return None
    if counter:
        if counter not in run:
            return None
        # Inverted rate counters of google benchmark are seconds per item.
        return float(run[counter]) * 1e9
    return float(run["real_time"]) * UNITS.get(run.get("time_unit", "ns"), 1.0)


def show_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def verdict(goal, figure, ratio):
    match = re.fullmatch(r"(<=|>=)\s*([0-9.]+)\s*(ns|us|ms|s)?", goal)
    if not match:
        return "?"
    sign, number, unit = match.group(1), float(match.group(2)), match.group(3)
    measured = figure / UNITS[unit] if unit else ratio
    if measured is None:
        return "-"
    met = measured <= number if sign == "<=" else measured >= number
    return "yes" if met else "NO"


def main():
    goals_path, results_path = sys.argv[1], sys.argv[2]
    runs, errors = load_runs(results_path)
    rows = [("figure", "value", "floor", "ratio", "goal", "met")]
    with open(goals_path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#") or line.startswith("label\t"):
                continue
            fields = line.split("\t")
            if len(fields) != 4:
                print(f"bench/goals.tsv: not four fields: {line}", file=sys.stderr)
                continue
            label, bench, floor, goal = fields
            figure = value(runs, bench)
            base = value(runs, floor) if floor != "-" else None
            if figure is None:
                rows.append((label, "not run", "", "", goal, "-"))
                continue
            ratio = figure / base if base else None
            rows.append((label, show_time(figure), show_time(base) if base else "-",
                         f"{ratio:.3g}x" if ratio is not None else "-", goal, verdict(goal, figure, ratio)))
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    for index, row in enumerate(rows):
        print("  ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)).rstrip())
        if index == 0:
            print("  ".join("-" * w for w in widths))
    for error in errors:
        print(f"error: {error}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
