#!/usr/bin/env python3
"""Times _kiv.q on synthetic vaults against reading every facts row through Python's sqlite3.

For each size, mkvault --synthetic writes a vault of that many jots (or an earlier one is
reused with --keep); the first call of q creates its index.db, catching up with every state,
and is timed on its own. Then each
query is called once to warm the caches and timed over --runs further calls; the table shows the
median, and beside it the ratio to the median time of reading every row of the index's facts
table through sqlite3 (connect, SELECT, fetchall, close), measured in the same run. Every call
of q pays for the whole road: the configuration, the vault and its index, the model of every
fact, the arbor, then the query and the conversion of its result.

    PYTHONPATH=build/python python3 bench/q_bench.py [--build build] [--sizes 1000,10000,100000]
        [--runs 7] [--work-dir DIR] [--keep]

A vault of 100,000 jots takes two to three minutes to write and some 7 GB of disk; it is
removed afterwards unless --keep is given.
"""

import argparse
import gc
import json
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import time

QUERIES = [
    ("count of jots", "//*<jot> @| count"),
    ("tag filter", "//*<jot && alpha>"),
    ("path walk with a predicate", "/work/*/*<todo && open>[::importance >= 2]"),
    ("sort", "//*<jot> @| sort_by(::::created)"),
    ("projection of metadata", "//*<jot>::::created"),
]


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the CMake build directory")
    parser.add_argument("--sizes", default="1000,10000,100000", help="jot counts, comma-separated")
    parser.add_argument("--runs", type=int, default=7, help="timed calls per query")
    parser.add_argument("--seed", type=int, default=1, help="mkvault's seed")
    parser.add_argument("--work-dir", help="where the vaults go (default: BUILD/q-bench)")
    parser.add_argument("--keep", action="store_true", help="keep the vaults, and reuse them")
    arguments = parser.parse_args()
    arguments.sizes = [int(size) for size in arguments.sizes.split(",")]
    if arguments.work_dir is None:
        arguments.work_dir = os.path.join(arguments.build, "q-bench")
    return arguments


def write_vault(mkvault, vault, jots, seed, keep):
    """Writes the vault unless a kept one of the same size and seed is there; returns seconds."""
    stamp = os.path.join(vault, "mkvault.json")
    wanted = {"jots": jots, "seed": seed}
    if keep and os.path.exists(stamp):
        with open(stamp, encoding="utf-8") as stamp_file:
            if json.load(stamp_file).get("made") == wanted:
                return None
    shutil.rmtree(vault, ignore_errors=True)
    start = time.perf_counter()
    completed = subprocess.run(
        [mkvault, "--synthetic", str(jots), vault, "--seed", str(seed)],
        check=True,
        stdout=subprocess.PIPE,
        text=True,
    )
    elapsed = time.perf_counter() - start
    summary = json.loads(completed.stdout)
    with open(stamp, "w", encoding="utf-8") as stamp_file:
        json.dump({"made": wanted, "summary": summary}, stamp_file)
    return elapsed


def write_config(path, vault):
    escaped = os.path.abspath(vault).replace("\\", "\\\\").replace('"', '\\"')
    with open(path, "w", encoding="utf-8") as out:
        out.write(f'vault = "{escaped}"\n')


def median_seconds(call, runs):
    """Median wall time of `call` over `runs` calls, after one untimed call; and its last result.

    The collector runs between calls, not inside them, so that one call's garbage is not
    charged to the next."""
    result = call()
    times = []
    was_enabled = gc.isenabled()
    try:
        for _ in range(runs):
            del result
            gc.collect()
            gc.disable()
            start = time.perf_counter()
            result = call()
            times.append(time.perf_counter() - start)
            gc.enable()
    finally:
        if was_enabled:
            gc.enable()
    return statistics.median(times), result


def read_all_facts(index_db):
    connection = sqlite3.connect(index_db)
    try:
        return connection.execute("SELECT seq, entry_id, kind, body, state_ns FROM facts").fetchall()
    finally:
        connection.close()


def milliseconds(seconds):
    value = seconds * 1000
    return f"{value:.1f} ms" if value < 100 else f"{value:,.0f} ms"


def measure(kiv, mkvault, jots, arguments):
    vault = os.path.join(arguments.work_dir, f"synthetic-{jots}")
    config = os.path.join(arguments.work_dir, f"synthetic-{jots}.toml")
    written = write_vault(mkvault, vault, jots, arguments.seed, arguments.keep)
    write_config(config, vault)
    index_db = os.path.join(vault, "index.db")
    # A kept vault still has the index of the last run; the first call should build it anew.
    for leftover in (index_db, index_db + "-wal", index_db + "-shm", index_db + "-journal"):
        if os.path.exists(leftover):
            os.remove(leftover)
    print(
        f"{jots} jots: vault " + ("reused" if written is None else f"written in {written:.1f} s"),
        file=sys.stderr,
        flush=True,
    )

    start = time.perf_counter()
    kiv.q(QUERIES[0][1], config=config)
    first_call = time.perf_counter() - start

    facts_time, rows = median_seconds(lambda: read_all_facts(index_db), arguments.runs)
    row = {"jots": jots, "facts": len(rows), "first_call": first_call, "sqlite": facts_time}
    del rows
    row["queries"] = []
    for _, expr in QUERIES:
        seconds, result = median_seconds(lambda: kiv.q(expr, config=config), arguments.runs)
        row["queries"].append((seconds, len(result)))
        print(f"  {expr}: {milliseconds(seconds)}, {len(result)} results", file=sys.stderr, flush=True)
    if not arguments.keep:
        shutil.rmtree(vault, ignore_errors=True)
        os.remove(config)
    return row


def print_table(rows):
    def line(cells):
        print("| " + " | ".join(cells) + " |")

    line(["query"] + [f"{row['jots']:,} jots" for row in rows])
    line(["---"] * (len(rows) + 1))
    for position, (what, expr) in enumerate(QUERIES):
        cells = [f"{what}: `{expr.replace('|', chr(92) + '|')}`"]
        for row in rows:
            seconds, _ = row["queries"][position]
            cells.append(f"{milliseconds(seconds)} ({seconds / row['sqlite']:.1f}×)")
        line(cells)
    line(["all `facts` rows through sqlite3"] + [milliseconds(row["sqlite"]) for row in rows])
    line(["rows of `facts`"] + [f"{row['facts']:,}" for row in rows])
    line(["first call (creates `index.db`)"] + [milliseconds(row["first_call"]) for row in rows])
    print()
    print("Items per call, in the order of the queries: " + "; ".join(
        f"{row['jots']:,} jots: " + ", ".join(str(count) for _, count in row["queries"])
        for row in rows))


def main():
    arguments = parse_arguments()
    sys.path.insert(0, os.path.join(arguments.build, "python"))
    import _kiv  # noqa: E402  (the build directory's module, found through the path above)

    mkvault = os.path.join(arguments.build, "tools", "mkvault", "mkvault")
    os.makedirs(arguments.work_dir, exist_ok=True)
    rows = [measure(_kiv, mkvault, jots, arguments) for jots in arguments.sizes]
    print_table(rows)


if __name__ == "__main__":
    main()
