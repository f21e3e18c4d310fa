"""The main job in a few lines: write a small vault, point a configuration at it, and ask it
questions through _kiv.q, printing each query and what comes back.

    python3 scripts/demo.py [--build DIR]

DIR is the CMake build directory (default: build). The module is imported from DIR/python, or
from wherever Python finds it when DIR/python holds none. DIR/tools/mkvault/mkvault writes the
vault described in scripts/demo_vault.json into DIR/demo-vault, afresh on every run, and every
call of q is given the configuration DIR/demo-config.toml, which names that vault.
"""

import argparse
import os
import pprint
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DESCRIPTION = os.path.join(HERE, "demo_vault.json")

# (what it shows, the expression, keyword arguments besides config)
QUERIES = [
    ("How many jots are there?", "//*<jot> @| count", {}),
    ("Jots tagged release (a tag is also a trait of its jot)", "//*<jot && release>", {}),
    (
        "Open todos of work jots with importance 2 or more (a path walk with a predicate)",
        "/work/*/*<todo && open>[::importance >= 2]",
        {},
    ),
    ("The three newest jots (sorted by creation time)", "//*<jot> @| top(3, ::::created)", {}),
    (
        "Summary, creation time and tags of the work jots (a projection)",
        "/work/* | rec(:::name, ::summary, ::::created, ::tags)",
        {},
    ),
    (
        "Jots per profile (a group)",
        '//*<jot> @| group(::::profile) | count | rec($.profile, "jots", $_)',
        {},
    ),
    (
        "Attachments: size, and whether their text was extracted",
        "//*<attachment> | rec(:::name, ::::size, ::::extracted)",
        {},
    ),
    ("The text under the bookmark 'decisions' of work jot 1", "/work/1/decisions::", {}),
    ("How many jots were there one state ago?", "//*<jot> @| count", {"at": "~1"}),
    (
        "Overdue todos on 15 March, and by how much",
        '//*<todo && open>[::due < now()] | rec(::raw, ::due, "late", now() - ::due)',
        {"now": "2025-03-15T12:00:00Z"},
    ),
]


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the CMake build directory")
    return parser.parse_args()


def toml_string(text):
    """A TOML basic string holding `text`."""
    escaped = text.replace("\\", "\\\\").replace('"', '\\"')
    return '"' + escaped + '"'


def write_vault(build):
    """Writes the demo vault and its configuration; returns the configuration's path."""
    mkvault = os.path.join(build, "tools", "mkvault", "mkvault")
    vault = os.path.join(build, "demo-vault")
    shutil.rmtree(vault, ignore_errors=True)
    # mkvault prints the hashes it wrote; the demo needs none of them.
    subprocess.run([mkvault, DESCRIPTION, vault], check=True, stdout=subprocess.DEVNULL)
    config = os.path.join(build, "demo-config.toml")
    with open(config, "w", encoding="utf-8") as out:
        out.write("# Written by scripts/demo.py: the demo vault, rewritten on every run.\n")
        out.write(f"vault = {toml_string(os.path.abspath(vault))}\n")
    print(f"vault {vault} written by mkvault from {os.path.relpath(DESCRIPTION)}")
    print(f"config {config}, passed to every call as config=")
    return config


def call_text(expr, keywords):
    arguments = [repr(expr)] + [f"{key}={value!r}" for key, value in keywords.items()]
    return f"q({', '.join(arguments)})"


def main():
    arguments = parse_arguments()
    build = arguments.build
    sys.path.insert(0, os.path.join(build, "python"))
    import _kiv  # noqa: E402  (the build directory's module, found through the path above)

    print(f"_kiv {_kiv.__version__}")
    config = write_vault(build)
    failures = 0
    for title, expr, keywords in QUERIES:
        print()
        print(f"# {title}")
        print(f">>> {call_text(expr, keywords)}")
        try:
            result = _kiv.q(expr, config=config, **keywords)
        except ValueError as error:
            failures += 1
            print(f"ValueError: {error}")
            continue
        pprint.pprint(result, width=100, sort_dicts=False)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
