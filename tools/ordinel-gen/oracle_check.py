#!/usr/bin/env python3
"""Checks the embedded tailorings against an outside collation: ICU through Node.js's
Intl.Collator (ICU 78.2 carries CLDR 48.0). For every tailoring file of tier perfect it sorts the
locale's letters, alone and in short words, with both and lists the pairs they order
differently; the root order is checked on a fixed sample of mixed texts. Differences that the
package chooses are expected: Hangul syllables take implicit weights (after every script, by
code point),
what a spec lists under "divergences" is not represented, and a derived letter carries its
mark's secondary in its one element.

    python3 tools/ordinel-gen/oracle_check.py --sorter build/tools/ordinel-gen/ordinel-sort

Exits 0 when every difference is expected, 1 otherwise, and 77 (skipped) without node.
"""

import argparse
import json
import pathlib
import random
import shutil
import subprocess
import sys

# Sorts each locale's texts at the second level, or tells which pairs are equal at the first.
NODE_SORT = r"""
const input = JSON.parse(require('fs').readFileSync(0, 'utf8'));
const out = {};
for (const [locale, texts] of Object.entries(input.sort)) {
  const collator = new Intl.Collator(locale === 'root' ? 'und' : locale, {sensitivity: 'accent'});
  out[locale] = [...texts].sort(collator.compare);
}
const primary = {};
for (const [locale, pairs] of Object.entries(input.pairs)) {
  const collator = new Intl.Collator(locale === 'root' ? 'und' : locale, {sensitivity: 'base'});
  primary[locale] = pairs.map(([a, b]) => collator.compare(a, b) === 0);
}
process.stdout.write(JSON.stringify({sort: out, primary: primary}));
"""


def run_node(node, sort, pairs):
    request = json.dumps({"sort": sort, "pairs": pairs})
    return json.loads(subprocess.run([node, "-e", NODE_SORT], input=request,
                                     capture_output=True, text=True, check=True).stdout)

ROOT_SAMPLE = [
    "", " ", "!", "-", "_", "#", "&", "1", "10", "2", "9", "½", "$", "€", "a", "A", "á", "à",
    "ä", "b", "ß", "ss", "æ", "ae", "c", "ç", "ch", "d", "ð", "e", "é", "ê", "z", "þ", "α", "Ω",
    "а", "я", "ё", "ж", "ա", "א", "ب", "अ", "ক", "ก", "ა", "ᄀ", "一", "丁", "가", "각", "あ", "ア",
    "résumé", "resume", "Resume", "naïve", "naive", "co-op", "coop", "ab", "a b", "a-b",
]


def hangul_syllables(a, b):
    """Hangul syllables take implicit weights here (after every script, in code point order)."""
    return any(0xAC00 <= ord(c) <= 0xD7A3 for c in a + b)


def read_file(path):
    """(tier, letters, divergent strings, derived letters) of a tailoring file."""
    text = path.read_text(encoding="utf-8")
    if path.suffix == ".txt":
        tier, letters = "perfect", []
        for line in text.split("\n"):
            line = line.strip()
            if line.startswith("#! tier "):
                tier = line.split()[2]
            elif line and not line.startswith("#"):
                letters.extend(c for c in line if not c.isspace())
        return tier, letters, [], []
    spec = json.loads(text)
    letters = []
    for entry in spec["alphabet"]:
        letters.extend([entry] if isinstance(entry, str) else entry)
    for member in ("precomposed", "equivalents"):
        for values in spec.get(member, {}).values():
            letters.extend(values)
    letters.extend(spec.get("derived", {}))
    letters.extend(spec.get("decompositions", {}))
    divergent = []
    for note in spec.get("divergences", []):
        divergent.extend(note.split(": ", 1)[1].split())
    return spec["tier"], letters, divergent, list(spec.get("derived", {}))


def samples(letters, seed):
    words = set(letters) | {s.upper() for s in letters}
    for s in letters:
        words.update({s + "a", s + "z", "a" + s, s + s[-1:]})
    words = sorted(words)
    random.Random(seed).shuffle(words)
    return words


def inversions(expected, actual):
    """Pairs adjacent in `expected` that `actual` orders the other way."""
    rank = {text: i for i, text in enumerate(actual)}
    return [(a, b) for a, b in zip(expected, expected[1:]) if rank[a] > rank[b]]


def main(argv):
    repo = pathlib.Path(__file__).resolve().parents[2]
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sorter", type=pathlib.Path, required=True,
                        help="the ordinel-sort executable")
    parser.add_argument("--files", type=pathlib.Path, default=repo / "ordinel/data/tailorings")
    parser.add_argument("--show", type=int, default=8, help="differences shown per locale")
    args = parser.parse_args(argv)
    node = shutil.which("node")
    if node is None:
        print("oracle_check: node is not installed; skipped")
        return 77

    cases = {"root": (ROOT_SAMPLE, [], [])}
    for path in sorted(args.files.iterdir()):
        tier, letters, divergent, derived = read_file(path)
        if tier == "perfect":
            cases[path.stem] = (samples(letters, path.stem), divergent, derived)

    reference = run_node(node, {k: v[0] for k, v in cases.items()}, {})["sort"]
    found = {}
    for locale, (texts, _, _) in cases.items():
        ours = subprocess.run([str(args.sorter), locale], input="".join(t + "\n" for t in texts),
                              capture_output=True, text=True, check=True).stdout
        ours = ours.split("\n")[:-1]
        if sorted(ours) != sorted(texts):
            raise SystemExit(f"{locale}: the sorter lost or changed texts")
        found[locale] = inversions(reference[locale], ours)
    primary_equal = run_node(node, {}, found)["primary"]

    unexpected = 0
    for locale, (texts, divergent, derived) in cases.items():
        expected, others = [], []
        for (a, b), same_primary in zip(found[locale], primary_equal[locale]):
            # A derived letter is one element carrying its mark's secondary, so against the
            # same letters written otherwise it differs at the second level only.
            if (hangul_syllables(a, b) or any(d in a or d in b for d in divergent)
                    or same_primary and any(d in a or d in b for d in derived)):
                expected.append((a, b))
            else:
                others.append((a, b))
        unexpected += len(others)
        status = "ok" if not others else f"{len(others)} unexpected"
        print(f"{locale}: {len(texts)} texts, {len(found[locale])} differences ({len(expected)} "
              f"expected), {status}")
        for a, b in others[:args.show]:
            print(f"    ICU: {a!r} < {b!r}; ordinel the other way")
    return 1 if unexpected else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
