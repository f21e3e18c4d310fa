#!/usr/bin/env python3
"""Times _kiv.q on synthetic vaults against reading every facts row through Python's sqlite3.

For each size and each id layout, mkvault --synthetic writes a vault of that many jots (or an
earlier one is reused with --keep): one with random version-7 entry ids, and one with
--sequential-ids, whose ids share their last 8 bytes. The first call of q creates its index.db,
catching up with every state, and is timed on its own. Then each query is called once to warm
the caches and timed over --runs further calls; the table shows the median, and beside it the
ratio to the median time of reading every row of the index's facts table through sqlite3
(connect, SELECT, fetchall, close), measured in the same run. Every call of q pays for the whole
road: the configuration, the vault and its index, the model of every fact, the arbor, then the
query and the conversion of its result.

The second table adds, per vault: one call in a fresh process (the interpreter and the module
already loaded, nothing of the vault in the process) and the peak resident set of that process;
the first call, which builds index.db, in a fresh process too, against reading every blob's two
files and hashing its bytes in Python (SHA-256, and BLAKE3 when the blake3 module is there,
else BLAKE2b over the same bytes as a stand-in); and the summary join, whose condition reads the
content of one jot for every pair of jots and always fails, with the cost per content read.

    PYTHONPATH=build/python python3 bench/q_bench.py [--build build] [--sizes 1000,10000,100000]
        [--runs 7] [--first-runs 3] [--join-max 1000] [--layouts random,sequential]
        [--sequential-max 10000] [--join-layouts random,sequential] [--work-dir DIR] [--keep]

A vault of 100,000 jots takes two to three minutes to write and some 7 GB of disk; it is
removed afterwards unless --keep is given.
"""

import argparse
import gc
import hashlib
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

# Every pair of jots, a condition on the summary of the left one that never holds: one content
# read per pair, and no result.
JOIN = "//*<jot> <=> //*<jot>[$$::summary = ::nope]"

try:
    import blake3  # noqa: F401  (used only when present)

    BLOB_HASH_NAME = "BLAKE3"

    def blob_hash(data):
        return blake3.blake3(data).digest()

except ImportError:
    BLOB_HASH_NAME = "BLAKE2b (stand-in for BLAKE3)"

    def blob_hash(data):
        return hashlib.blake2b(data, digest_size=32).digest()


# Run in a fresh interpreter: one call of q, its time and the process's peak resident set (the
# high-water mark of /proc/self/status, which starts afresh with the process, unlike ru_maxrss,
# which Linux carries over from the parent that started it).
CHILD = r"""
import json, sys, time
sys.path.insert(0, sys.argv[1])
import _kiv

def high_water_kb():
    with open("/proc/self/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0

before = high_water_kb()
start = time.perf_counter()
result = _kiv.q(sys.argv[3], config=sys.argv[2])
seconds = time.perf_counter() - start
peak = high_water_kb()
print(json.dumps({"seconds": seconds, "rss_before_kb": before, "rss_peak_kb": peak,
                  "results": len(result)}))
"""


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the CMake build directory")
    parser.add_argument("--sizes", default="1000,10000,100000", help="jot counts, comma-separated")
    parser.add_argument("--runs", type=int, default=7, help="timed calls per query")
    parser.add_argument("--first-runs", type=int, default=3, help="timed index builds per vault")
    parser.add_argument(
        "--join-max", type=int, default=1000, help="time the summary join up to this many jots"
    )
    parser.add_argument(
        "--layouts", default="random,sequential", help="entry id layouts: random, sequential"
    )
    parser.add_argument(
        "--sequential-max", type=int, default=10000, help="sequential ids up to this many jots"
    )
    parser.add_argument(
        "--join-layouts", default="random,sequential", help="the layouts the join is timed on"
    )
    parser.add_argument("--seed", type=int, default=1, help="mkvault's seed")
    parser.add_argument("--work-dir", help="where the vaults go (default: BUILD/q-bench)")
    parser.add_argument("--keep", action="store_true", help="keep the vaults, and reuse them")
    arguments = parser.parse_args()
    arguments.sizes = [int(size) for size in arguments.sizes.split(",")]
    arguments.layouts = arguments.layouts.split(",")
    if any(layout not in ("random", "sequential") for layout in arguments.layouts):
        parser.error("--layouts takes random and sequential")
    if arguments.work_dir is None:
        arguments.work_dir = os.path.join(arguments.build, "q-bench")
    return arguments


def write_vault(mkvault, vault, jots, seed, keep, layout):
    """Writes the vault unless a kept one of the same size and seed is there; returns seconds."""
    stamp = os.path.join(vault, "mkvault.json")
    wanted = {"jots": jots, "seed": seed, "layout": layout}
    if keep and os.path.exists(stamp):
        with open(stamp, encoding="utf-8") as stamp_file:
            if json.load(stamp_file).get("made") == wanted:
                return None
    shutil.rmtree(vault, ignore_errors=True)
    start = time.perf_counter()
    completed = subprocess.run(
        [mkvault, "--synthetic", str(jots), vault, "--seed", str(seed)]
        + (["--sequential-ids"] if layout == "sequential" else []),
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


def read_and_hash_every_blob(vault):
    """What any reader of the whole store pays: both files of every deposit read, the bytes
    hashed twice. Returns the number of deposits."""
    deposita = os.path.join(vault, "cella", "deposita")
    count = 0
    for name in os.listdir(deposita):
        with open(os.path.join(deposita, name, "meta"), "rb") as meta:
            meta.read()
        with open(os.path.join(deposita, name, "bytes"), "rb") as data_file:
            data = data_file.read()
        hashlib.sha256(data).digest()
        blob_hash(data)
        count += 1
    return count


def remove_index(vault):
    index_db = os.path.join(vault, "index.db")
    for leftover in (index_db, index_db + "-wal", index_db + "-shm", index_db + "-journal"):
        if os.path.exists(leftover):
            os.remove(leftover)


def fresh_process_call(build, config, expr):
    completed = subprocess.run(
        [sys.executable, "-c", CHILD, os.path.join(build, "python"), config, expr],
        check=True,
        stdout=subprocess.PIPE,
        text=True,
    )
    return json.loads(completed.stdout)


def milliseconds(seconds):
    value = seconds * 1000
    return f"{value:.1f} ms" if value < 100 else f"{value:,.0f} ms"


def megabytes(kilobytes):
    return f"{kilobytes / 1024:,.0f} MB"


def measure(kiv, mkvault, jots, layout, arguments):
    name = f"synthetic-{jots}" + ("-sequential" if layout == "sequential" else "")
    vault = os.path.join(arguments.work_dir, name)
    config = os.path.join(arguments.work_dir, f"{name}.toml")
    written = write_vault(mkvault, vault, jots, arguments.seed, arguments.keep, layout)
    write_config(config, vault)
    index_db = os.path.join(vault, "index.db")
    # A kept vault still has the index of the last run; the first call should build it anew.
    remove_index(vault)
    print(
        f"{jots} jots, {layout} ids: vault "
        + ("reused" if written is None else f"written in {written:.1f} s"),
        file=sys.stderr,
        flush=True,
    )

    start = time.perf_counter()
    kiv.q(QUERIES[0][1], config=config)
    first_call = time.perf_counter() - start

    facts_time, rows = median_seconds(lambda: read_all_facts(index_db), arguments.runs)
    row = {
        "jots": jots,
        "layout": layout,
        "facts": len(rows),
        "first_call": first_call,
        "sqlite": facts_time,
    }
    del rows
    row["queries"] = []
    for _, expr in QUERIES:
        seconds, result = median_seconds(lambda: kiv.q(expr, config=config), arguments.runs)
        row["queries"].append((seconds, len(result)))
        print(f"  {expr}: {milliseconds(seconds)}, {len(result)} results", file=sys.stderr, flush=True)

    fresh = [fresh_process_call(arguments.build, config, QUERIES[0][1]) for _ in range(3)]
    fresh.sort(key=lambda call: call["seconds"])
    row["fresh"] = fresh[len(fresh) // 2]

    blob_time, blobs = median_seconds(lambda: read_and_hash_every_blob(vault), arguments.runs)
    row["blob_scan"] = blob_time
    row["blobs"] = blobs
    builds = []
    for _ in range(arguments.first_runs):
        remove_index(vault)
        builds.append(fresh_process_call(arguments.build, config, QUERIES[0][1]))
    builds.sort(key=lambda call: call["seconds"])
    row["build"] = builds[len(builds) // 2]
    print(
        f"  first call {milliseconds(row['build']['seconds'])}, "
        f"reading and hashing {blobs} blobs {milliseconds(blob_time)}",
        file=sys.stderr,
        flush=True,
    )

    row["join"] = None
    if jots <= arguments.join_max and layout in arguments.join_layouts.split(","):
        start = time.perf_counter()
        result = kiv.q(JOIN, config=config)
        row["join"] = (time.perf_counter() - start, len(result))
        print(f"  summary join {row['join'][0]:.1f} s", file=sys.stderr, flush=True)
    if not arguments.keep:
        shutil.rmtree(vault, ignore_errors=True)
        os.remove(config)
    return row


def line(cells):
    print("| " + " | ".join(cells) + " |")


def print_table(rows):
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


def print_second_table(rows):
    line(["figure"] + [f"{row['jots']:,} jots, {row['layout']} ids" for row in rows])
    line(["---"] * (len(rows) + 1))
    cells = ["all `facts` rows through sqlite3"]
    line(cells + [milliseconds(row["sqlite"]) for row in rows])
    for position, (what, _) in enumerate(QUERIES):
        cells = [what]
        for row in rows:
            seconds, _ = row["queries"][position]
            cells.append(f"{milliseconds(seconds)} ({seconds / row['sqlite']:.1f}×)")
        line(cells)
    cells = ["count of jots, one call in a fresh process"]
    for row in rows:
        seconds = row["fresh"]["seconds"]
        cells.append(f"{milliseconds(seconds)} ({seconds / row['sqlite']:.1f}×)")
    line(cells)
    line(
        ["peak resident set of that process (before the call)"]
        + [
            f"{megabytes(row['fresh']['rss_peak_kb'])} ({megabytes(row['fresh']['rss_before_kb'])})"
            for row in rows
        ]
    )
    line(
        [f"every blob read, SHA-256 and {BLOB_HASH_NAME} in Python"]
        + [f"{milliseconds(row['blob_scan'])} ({row['blobs']:,} blobs)" for row in rows]
    )
    cells = ["first call (creates `index.db`), fresh process, against the line above"]
    for row in rows:
        seconds = row["build"]["seconds"]
        cells.append(f"{milliseconds(seconds)} ({seconds / row['blob_scan']:.2f}×)")
    line(cells)
    cells = ["summary join `" + JOIN.replace("|", chr(92) + "|") + "`, per content read"]
    for row in rows:
        if row["join"] is None:
            cells.append("not run")
            continue
        seconds, _ = row["join"]
        reads = row["jots"] * row["jots"]
        cells.append(
            f"{seconds:,.1f} s ({seconds / row['sqlite']:,.0f}×), "
            f"{seconds / reads * 1e6:.1f} µs"
        )
    line(cells)


def main():
    arguments = parse_arguments()
    sys.path.insert(0, os.path.join(arguments.build, "python"))
    import _kiv  # noqa: E402  (the build directory's module, found through the path above)

    mkvault = os.path.join(arguments.build, "tools", "mkvault", "mkvault")
    os.makedirs(arguments.work_dir, exist_ok=True)
    rows = [
        measure(_kiv, mkvault, jots, layout, arguments)
        for jots in arguments.sizes
        for layout in arguments.layouts
        if layout != "sequential" or jots <= arguments.sequential_max
    ]
    print_table([row for row in rows if row["layout"] == arguments.layouts[0]])
    print()
    print_second_table(rows)


if __name__ == "__main__":
    main()
