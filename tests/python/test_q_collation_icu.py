"""Sorting by locale through q against ICU: for every supported locale of the collation registry,
random texts drawn from the locale's CLDR exemplar letters are sorted by a sort(locale) stage and
checked against Node.js's Intl.Collator (ICU with CLDR 48) at the second level, the one a sort
stage compares. Every locale whose collator is graded Perfect must agree exactly; the others are
reported. Skipped without node, or with a node whose ICU carries other CLDR data.

The texts stay inside what the collation package means to match: they are in NFC (it does not
normalise, so a text that is not would be weighed mark by mark in the order written), and they
hold no Han ideographs or Hangul syllables (implicit weights in code point order)."""

import json
import random
import shutil
import subprocess
import sys
import unicodedata
import unittest
from pathlib import Path

import _kiv
from q_fixture import BINARY, VaultCase, first_state_facts

SORTER = BINARY / "tools/ordinel-gen/ordinel-sort"
EXEMPLARS = Path(__file__).resolve().parent / "collation_exemplars.json"
TEXTS_PER_LOCALE = 500
# The texts travel to q inside one quoted name, split at this character; neither may occur in
# a text.
SEPARATOR = "\x01"

# For each locale, the adjacent pairs of the given order that the reference collator orders the
# other way, compared as a sort stage compares (accents count, case does not).
NODE_CHECK = r"""
const input = JSON.parse(require('fs').readFileSync(0, 'utf8'));
const out = {};
for (const [locale, texts] of Object.entries(input)) {
  const collator = new Intl.Collator(locale, {sensitivity: 'accent'});
  out[locale] = [];
  for (let i = 0; i + 1 < texts.length; i++) {
    if (collator.compare(texts[i], texts[i + 1]) > 0) out[locale].push([texts[i], texts[i + 1]]);
  }
}
process.stdout.write(JSON.stringify(out));
"""


def node_cldr(node):
    result = subprocess.run([node, "-p", "process.versions.cldr || ''"], capture_output=True,
                            text=True)
    return result.stdout.strip() if result.returncode == 0 else ""


def implicit_weight(c):
    """Han ideographs and Hangul syllables, which the package weighs by code point."""
    cp = ord(c)
    return (0x3400 <= cp <= 0x4DBF or 0x4E00 <= cp <= 0x9FFF or 0xF900 <= cp <= 0xFAFF
            or 0x20000 <= cp <= 0x3FFFF or 0xAC00 <= cp <= 0xD7A3)


def letters(exemplars):
    """The exemplar strings (main and auxiliary) and the digits, in a fixed order."""
    found = dict.fromkeys(exemplars["main"] + exemplars["auxiliary"] + list("0123456789"))
    return [s for s in found
            if not any(implicit_weight(c) or c in ("'", SEPARATOR) for c in s)]


def random_texts(locale, exemplars):
    """TEXTS_PER_LOCALE distinct texts of one to six exemplar strings, a third of them
    capitalised, seeded by the locale."""
    pool = letters(exemplars)
    rng = random.Random(f"ordinel-icu:{locale}")
    texts = set()
    for _ in range(TEXTS_PER_LOCALE * 20):
        if len(texts) == TEXTS_PER_LOCALE:
            break
        text = "".join(rng.choice(pool) for _ in range(rng.randint(1, 6)))
        if rng.random() < 0.3:
            text = text[:1].upper() + text[1:]
        texts.add(unicodedata.normalize("NFC", text))
    return sorted(texts)


def tier(locale):
    result = subprocess.run([str(SORTER), "--tier", locale], capture_output=True, text=True,
                            check=True)
    return result.stdout.strip()


class IcuCollation(VaultCase):
    def setUp(self):
        super().setUp()
        self.node = shutil.which("node")
        if self.node is None:
            self.skipTest("node is not installed: no ICU collator to compare with")
        cldr = node_cldr(self.node)
        if cldr.split(".")[0] != "48":
            self.skipTest(f"node's ICU carries CLDR {cldr or 'of an unknown version'}, not 48")
        if not SORTER.exists():
            self.skipTest(f"{SORTER} is not built")
        _, self.config, _ = self.make_vault("vault", [first_state_facts()])

    def sorted_by_q(self, locale, texts):
        listed = SEPARATOR.join(texts)
        return _kiv.q(f"= '{listed}' | split('{SEPARATOR}') @| sort({locale})",
                      config=str(self.config), now="2024-06-01T12:00:00Z")

    def test_sort_stage_agrees_with_icu_for_every_perfect_locale(self):
        fixture = json.loads(EXEMPLARS.read_text(encoding="utf-8"))
        tiers, ours = {}, {}
        for locale, exemplars in fixture["locales"].items():
            tiers[locale] = tier(locale)
            if tiers[locale] == "Unsupported":
                continue
            texts = random_texts(locale, exemplars)
            ours[locale] = self.sorted_by_q(locale, texts)
            self.assertEqual(sorted(ours[locale]), texts, f"{locale}: q lost or changed texts")
        differences = json.loads(subprocess.run(
            [self.node, "-e", NODE_CHECK], input=json.dumps(ours), capture_output=True,
            text=True, check=True).stdout)

        # Checks that the comparison has teeth: a few locales whose order is not the root's.
        for locale in ("haw", "ln", "mt", "nb", "sk"):
            self.assertIn(locale, ours)

        report = []
        for locale in ours:
            found = differences[locale]
            if tiers[locale] == "Perfect":
                with self.subTest(locale=locale):
                    self.assertEqual(found, [], f"{locale} is graded Perfect; q orders these "
                                                f"adjacent pairs the other way from ICU")
            elif found:
                report.append(f"{locale} ({tiers[locale]}): {len(found)} of "
                              f"{len(ours[locale]) - 1} adjacent pairs differ, e.g. {found[0]}")
        perfect = sum(t == "Perfect" for t in tiers.values())
        print(f"{perfect} Perfect locales checked against ICU; not graded Perfect and differing:",
              *report, sep="\n  ", file=sys.stderr)


if __name__ == "__main__":
    unittest.main()
