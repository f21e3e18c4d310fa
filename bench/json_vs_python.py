#!/usr/bin/env python3
"""Compares the JSON reader with Python's json.loads on the same ~50 MB of fact blobs.

Runs the json_bench binary, which generates the input, writes it to a file and times its own
parse; then times json.loads on that file and prints the ratio. Python is timed both as it
normally runs and with the cyclic garbage collector switched off, since the collector's passes
over millions of new containers are a large share of its time.

    python3 bench/json_vs_python.py build-release/bench/json_bench [--json-file PATH] [--runs N]
"""

import argparse
import gc
import json
import os
import subprocess
import sys
import tempfile
import time


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench", help="path to the json_bench binary")
    parser.add_argument(
        "--json-file",
        default=os.path.join(tempfile.gettempdir(), "kiv_json_bench.json"),
        help="where the benchmark writes its input (default: %(default)s)",
    )
    parser.add_argument("--runs", type=int, default=5, help="timed runs on each side")
    return parser.parse_args()


def cpp_parse_seconds(bench, path, runs):
    """Best wall time of one parse, as the C++ benchmark measured it."""
    completed = subprocess.run(
        [
            bench,
            f"--json_file={path}",
            "--benchmark_filter=^BM_Parse/",
            f"--benchmark_repetitions={runs}",
            "--benchmark_format=json",
        ],
        check=True,
        stdout=subprocess.PIPE,
        text=True,
    )
    report = json.loads(completed.stdout)
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    times = [
        run["real_time"] * scale[run["time_unit"]]
        for run in report["benchmarks"]
        if run.get("run_type") == "iteration" and run["name"].startswith("BM_Parse")
    ]
    if not times:
        sys.exit("json_bench reported no BM_Parse runs")
    return min(times)


def python_parse_seconds(text, runs, collect):
    """Best wall time of json.loads; freeing the result is left out, as on the C++ side."""
    best = float("inf")
    was_enabled = gc.isenabled()
    try:
        for _ in range(runs):
            if collect:
                gc.enable()
            else:
                gc.disable()
            start = time.perf_counter()
            value = json.loads(text)
            elapsed = time.perf_counter() - start
            gc.disable()
            del value
            gc.collect()
            best = min(best, elapsed)
    finally:
        if was_enabled:
            gc.enable()
    return best


def main():
    arguments = parse_arguments()
    cpp = cpp_parse_seconds(arguments.bench, arguments.json_file, arguments.runs)
    with open(arguments.json_file, encoding="utf-8") as file:
        text = file.read()
    size_mb = len(text.encode("utf-8")) / (1 << 20)
    python_default = python_parse_seconds(text, arguments.runs, collect=True)
    python_no_gc = python_parse_seconds(text, arguments.runs, collect=False)

    print(f"input: {arguments.json_file} ({size_mb:.1f} MiB)")
    print(f"C++ parse:                  {cpp * 1e3:8.1f} ms  ({size_mb / cpp:7.1f} MiB/s)")
    for label, seconds in (("json.loads:", python_default), ("json.loads, gc disabled:", python_no_gc)):
        print(
            f"{label:<27} {seconds * 1e3:8.1f} ms  ({size_mb / seconds:7.1f} MiB/s)"
            f"  ratio {seconds / cpp:5.2f}x"
        )


if __name__ == "__main__":
    main()
