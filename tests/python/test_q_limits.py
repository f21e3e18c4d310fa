"""Queries that q cannot answer exactly end with a ValueError that says why: a regex search the
engine gave up on, and a query that outgrew the evaluation budget. Long texts cut into pieces
and global substitutions answer."""

import unittest

import _kiv
from q_fixture import VaultCase, first_state_facts

# "!" is in the text, but the first alternative explodes before the search reaches it.
EXPLODING = "a" * 28 + "!"
PATTERN = "(?:^(a|a)*$)|!"
GAVE_UP = (f"druvo: evaluation error: regex '{PATTERN}' reached the match limit of 5000000 "
           "steps before it could tell whether it matches")
OUTGREW = ("druvo: evaluation error: the query outgrew the evaluation budget of 10000000 items, "
           "paths and walk contexts")


class Limits(VaultCase):
    def setUp(self):
        super().setUp()
        self.vault, self.config, _ = self.make_vault("vault", [first_state_facts()])

    def q(self, expr):
        return _kiv.q(expr, config=str(self.config))

    def test_a_search_the_engine_gives_up_on_is_an_error(self):
        for expr in (f'^ | ("{EXPLODING}") | [$_ =~ /{PATTERN}/]',
                     f'^ | ("{EXPLODING}") | [$_ !~ /{PATTERN}/]'):
            with self.subTest(expr=expr):
                with self.assertRaises(ValueError) as raised:
                    self.q(expr)
                self.assertEqual(str(raised.exception), GAVE_UP)
        with self.assertRaises(ValueError) as raised:
            self.q(f'^ | ("{EXPLODING}") | s/{PATTERN}/X/')
        self.assertEqual(str(raised.exception), GAVE_UP.replace("regex", "substitution pattern"))
        self.assertEqual(self.q(f'^ | ("aaaa!") | s/{PATTERN}/X/'), ["aaaaX"])

    def test_a_query_past_the_budget_is_an_error(self):
        # 5002 pieces, each of whose windows would copy all 5002: 25 million copies, refused
        # before any is made.
        with self.assertRaises(ValueError) as raised:
            self.q('^ | ("' + "x" * 5000 + '") | split("") @| window(..)')
        self.assertEqual(str(raised.exception), OUTGREW)

    def test_long_texts_answer(self):
        text = "ab " * 100_000
        self.assertEqual(len(self.q(f'^ | ("{text}") | words')), 100_000)
        self.assertEqual(len(self.q(f'^ | ("{text}") | split("")')), 300_002)
        self.assertEqual(self.q(f'^ | ("{text}") | s/x*/-/g'), ["-a-b- " * 100_000 + "-"])


if __name__ == "__main__":
    unittest.main()
