"""Macros through q: a data-aware macro expands over the vault arbor of the state being read, and
a macro body that names sh(...) is refused, since the vault arbor never allows a shell."""

import unittest

import _kiv
from q_fixture import VaultCase, first_state_facts, second_state_facts

SH_REFUSED = ("druvo: not yet supported: the sh(...) stage runs external commands; "
              "pass --allow-shell")

# The jots of one profile, read from the dataset, as a union of paths.
JOTS_OF = ('macro &jots!($profile): /data/*[:::name = $profile]/*:::name | "/${$profile}/${$_}" '
           '@| join(" || "); ')


class Macros(VaultCase):
    """--work--1 and --work--2 in the first state, --home--1 added by the second."""

    def setUp(self):
        super().setUp()
        _, self.config, _ = self.make_vault("vault", [first_state_facts(), second_state_facts()])

    def q(self, expr, **kwargs):
        kwargs.setdefault("config", str(self.config))
        return _kiv.q(expr, **kwargs)

    def test_a_data_aware_macro_expands_over_the_state_read(self):
        cases = [
            # (expression, at, result)
            (JOTS_OF + "&jots!(work)", None, ["--work--1", "--work--2"]),
            (JOTS_OF + "&jots!(home)", None, ["--home--1"]),
            (JOTS_OF + "&jots!(work) | count", None, [1, 1]),
            (JOTS_OF + "&jots!(work) || /home/*", "~1", ["--work--1", "--work--2"]),
            ('macro &n!: ^ | "${(/data/work/* @| count)}"; = &n! * 10', None, [20]),
        ]
        for expr, at, result in cases:
            with self.subTest(expr=expr, at=at):
                self.assertEqual(self.q(expr, at=at), result)

    def test_data_aware_messages(self):
        cases = [
            # Before the second state home has no jot, so the expansion is empty.
            ("druvo: parse error: macro '&jots' expanded to nothing", JOTS_OF + "&jots!(home)",
             {"at": "~1"}),
            ("druvo: parse error: macro '&jots' is data-aware (its expansion reads the dataset); "
             "invoke it as '&jots!(...)'", JOTS_OF + "&jots(work)", {}),
            ("druvo: parse error: macro '&jots' must produce query text; its body returned nodes "
             "(project or interpolate)", "macro &jots!: /data/work/*; &jots!", {}),
        ]
        for message, expr, kwargs in cases:
            with self.subTest(expr=expr):
                self.assert_value_error(message, expr, **{"config": str(self.config), **kwargs})

    def test_a_body_naming_sh_is_refused(self):
        cases = [
            # (expression, whether it parses with the stage renamed "upper")
            ('macro &s: ^ | "/work/*" | sh("cat"); &s', True),
            ('macro &s!: /data/work/*:::name | sh("cat") | "/${$_}" @| first; /work&s!', True),
            ('macro &s: ^ | "| upper" | [("x" | sh("cat")) != ""]; /work/* | &s', True),
            # Refused even where the stage would never run.
            ('macro &s: /nothing | `touch /tmp/x`; /home/* | [&s = 1]', False),
        ]
        for expr, renamed_parses in cases:
            with self.subTest(expr=expr):
                if renamed_parses:
                    self.q(expr.replace("sh(", "upper("))
                self.assert_value_error(SH_REFUSED, expr, config=str(self.config))

if __name__ == "__main__":
    unittest.main()
