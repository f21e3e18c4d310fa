"""Sorting by locale through q: a sort stage that names a locale orders the display texts of its
values exactly as the collation package's own driver (ordinel-sort) does for that locale, and a
sort without one orders by the value order."""

import subprocess
import unittest

import _kiv
from q_fixture import BINARY, VaultCase, first_state_facts

SORTER = BINARY / "tools/ordinel-gen/ordinel-sort"

WORDS = ["zebra", "Äpfel", "apple", "Ähre", "ähnlich", "öl", "Ost", "ćma", "cukier", "čaj", "chata",
         "ñu", "nube", "ß", "ss", "Ångström", "ångest", "Öl", "über", "Ufer", "10", "9", "B", "b"]
LOCALES = ["de", "sv", "pl", "cs", "es", "fi", "root"]


class LocaleSort(VaultCase):
    def setUp(self):
        super().setUp()
        _, self.config, _ = self.make_vault("vault", [first_state_facts()])

    def q(self, expr):
        return _kiv.q(expr, config=str(self.config), now="2024-06-01T12:00:00Z")

    def sorted_by_q(self, locale):
        listed = ",".join(WORDS)
        stage = f"sort({locale})" if locale else "sort"
        return self.q(f"= '{listed}' | split(',') @| {stage}")

    def test_locales_agree_with_the_collation_driver(self):
        if not SORTER.exists():
            self.skipTest(f"{SORTER} is not built")
        for locale in LOCALES:
            with self.subTest(locale=locale):
                expected = subprocess.run([str(SORTER), locale], input="\n".join(WORDS) + "\n",
                                          capture_output=True, text=True, check=True)
                self.assertEqual(self.sorted_by_q(locale), expected.stdout.splitlines())

    def test_without_a_locale_numbers_come_first_then_bytes(self):
        result = self.sorted_by_q(None)
        self.assertEqual(result[:2], ["9", "10"])
        self.assertEqual(result[2:4], ["B", "Ost"])
        self.assertLess(result.index("zebra"), result.index("Ähre"))

    def test_an_unknown_locale_sorts_by_the_root_collation(self):
        self.assertEqual(self.sorted_by_q("xx"), self.sorted_by_q("root"))


if __name__ == "__main__":
    unittest.main()
