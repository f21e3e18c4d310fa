"""The road of one call of q: configuration, vault, `at`, model, `now`, expression; the order of
its failures and their messages; the refusal of sh(...); nothing kept between calls."""

import datetime
import json
import os
import shutil
import sqlite3
import subprocess
import unittest
from pathlib import Path

import _kiv
from q_fixture import (FIRST_STATE_NS, JOT_HOME_2, MKVAULT, VaultCase, first_state_facts, jot,
                       marker, second_state_facts, write_config)

UTC = datetime.timezone.utc
SH_REFUSED = ("druvo: not yet supported: the sh(...) stage runs external commands; "
              "pass --allow-shell")


class TwoStateVault(VaultCase):
    """--work--1 and --work--2 in the first state, --home--1 added by the second."""

    def setUp(self):
        super().setUp()
        self.vault, self.config, self.summary = self.make_vault(
            "vault", [first_state_facts(), second_state_facts()])

    def q(self, expr, **kwargs):
        kwargs.setdefault("config", str(self.config))
        return _kiv.q(expr, **kwargs)


class Configuration(TwoStateVault):
    def test_the_config_argument_then_kiv_config_then_the_home_file(self):
        home = Path(os.environ["HOME"])
        other_vault, other_config, _ = self.make_vault("other", [[marker()]])
        (home / ".kiv").mkdir(parents=True)
        write_config(home / ".kiv/config.toml", self.vault)
        cases = [
            # (KIV_CONFIG, config argument, jots of home)
            (None, None, ["--home--1"]),
            (str(other_config), None, []),
            (str(other_config), str(self.config), ["--home--1"]),
            (None, str(other_config), []),
        ]
        for kiv_config, config, jots in cases:
            with self.subTest(kiv_config=kiv_config, config=config):
                if kiv_config is None:
                    os.environ.pop("KIV_CONFIG", None)
                else:
                    os.environ["KIV_CONFIG"] = kiv_config
                self.assertEqual(_kiv.q("/home/*", config=config), jots)

    def test_default_vault_under_xdg_data_home(self):
        data = self.scratch / "data"
        shutil.copytree(self.vault, data / "kiv/vault")
        os.environ["XDG_DATA_HOME"] = str(data)
        self.assertEqual(_kiv.q("/home/*", config=str(self.scratch / "absent.toml")),
                         ["--home--1"])

    def test_profile_is_carried_but_changes_nothing(self):
        expected = self.q("//*")
        for profile in [None, "work", "home", "all", "no such profile"]:
            with self.subTest(profile=profile):
                self.assertEqual(self.q("//*", profile=profile), expected)


class Failures(TwoStateVault):
    def test_messages(self):
        unmarked, unmarked_config, _ = self.make_vault("unmarked", [first_state_facts()[1:]])
        strange, strange_config, _ = self.make_vault("strange", [[marker("9.9")]])
        missing = self.scratch / "missing"
        missing_config = self.scratch / "missing.toml"
        write_config(missing_config, missing)
        prefix = self.summary["states"][0][:7]
        cases = [
            (f"not found: no kiv vault at {missing} (run `kiv init` first)",
             "/*", {"config": str(missing_config)}),
            ("io: Is a directory (os error 21)", "/*", {"config": str(self.scratch)}),
            ("not found: not a kiv vault (no kiv/vault fact; run `kiv init`)",
             "/*", {"config": str(unmarked_config)}),
            ("unsupported: vault protocol 9.9 (this build speaks 1.0-draft.5 \u2014 also spelled "
             "0.5 \u2014 and 0.4)", "/*", {"config": str(strange_config)}),
            ("not found: chain has no 5 predecessors", "/*", {"at": "~5"}),
            ("substrate: malformed: not a stateref: ", "/*", {"at": ""}),
            ("substrate: malformed: hash prefix must be 8..=63 hex digits (or 64 for a full "
             f"hash): {prefix}", "/*", {"at": prefix}),
            ("bad now instant tomorrow", "/*", {"now": "tomorrow"}),
            ("bad now instant ", "/*", {"now": ""}),
            ("bad now instant  2024-13-01 ", "/*", {"now": " 2024-13-01 "}),
            ('druvo: lex error: unterminated quoted name ("\u2026)', '= "abc', {}),
            ("druvo: parse error: empty query", "", {}),
            ("druvo: parse error: expected a value or path in a predicate, found None",
             "/work/*[1] | (", {}),
            ("druvo: not yet supported: pipeline function 'frob'", "/work/* | frob", {}),
            (SH_REFUSED, '/work/* | sh("echo hi")', {}),
        ]
        for message, expr, kwargs in cases:
            with self.subTest(message=message):
                self.assert_value_error(message, expr, **{"config": str(self.config), **kwargs})

    def test_a_config_that_is_not_toml_names_config_toml(self):
        broken = self.scratch / "settings.ini"
        broken.write_text("vault = [\n")
        with self.assertRaises(ValueError) as caught:
            _kiv.q("/*", config=str(broken))
        self.assertTrue(str(caught.exception).startswith("substrate: config.toml: "),
                        caught.exception)

    def test_the_first_failure_on_the_road_wins(self):
        missing_config = self.scratch / "missing.toml"
        write_config(missing_config, self.scratch / "missing")
        broken = self.scratch / "broken.toml"
        broken.write_text("vault = \n")
        bad_expr = "/work/* | ("
        cases = [
            ("configuration before the vault", {"config": str(broken), "at": "~9", "now": "x"},
             bad_expr, "substrate: config.toml: "),
            ("the vault before `at`, `now` and the expression",
             {"config": str(missing_config), "at": "~9", "now": "x"}, bad_expr,
             f"not found: no kiv vault at {self.scratch / 'missing'}"),
            ("`at` before `now`", {"at": "~9", "now": "x"}, bad_expr,
             "not found: chain has no 9 predecessors"),
            ("`now` before the expression", {"now": "x"}, bad_expr, "bad now instant x"),
            ("parsing before the sh refusal", {}, '/work/* | sh("x") | frob',
             "druvo: not yet supported: pipeline function 'frob'"),
        ]
        for name, kwargs, expr, message in cases:
            with self.subTest(name):
                with self.assertRaises(ValueError) as caught:
                    self.q(expr, **kwargs)
                self.assertTrue(str(caught.exception).startswith(message), caught.exception)


class Now(TwoStateVault):
    def test_now_binds_the_instant_in_utc(self):
        cases = [
            ("2024-01-01T12:00:00+02:00", datetime.datetime(2024, 1, 1, 10, tzinfo=UTC)),
            ("2024-01-01", datetime.datetime(2024, 1, 1, tzinfo=UTC)),
            (" 2024-01-01T00:00:00.999999999Z ",
             datetime.datetime(2024, 1, 1, 0, 0, 0, 999999, tzinfo=UTC)),
            ("1969-12-31T23:59:59.5Z", datetime.datetime(1969, 12, 31, 23, 59, 59, 500000,
                                                         tzinfo=UTC)),
        ]
        for now, expected in cases:
            with self.subTest(now=now):
                [bound] = self.q("= now()", now=now)
                self.assertEqual(bound, expected)
                self.assertIs(bound.tzinfo, UTC)

    def test_the_written_offset_is_not_kept(self):
        self.assertEqual(self.q('= "${now()}"', now="2024-01-01T12:00:00+02:00"),
                         ["2024-01-01T10:00:00Z"])

    def test_without_now_the_clock_is_read(self):
        before = datetime.datetime.now(UTC).replace(microsecond=0)
        [bound] = self.q("= now()")
        after = datetime.datetime.now(UTC)
        self.assertIs(bound.tzinfo, UTC)
        self.assertLessEqual(before, bound)
        self.assertLessEqual(bound, after)

    def test_the_bound_instant_reaches_the_query(self):
        # --work--1 was created at 22:13:19.123456789, --work--2 at 22:13:19.999999999.
        cases = [
            ("2023-11-14T22:13:19Z", []),
            ("2023-11-14T22:13:19.5Z", ["--work--1"]),
            ("2023-11-15", ["--work--1", "--work--2"]),
        ]
        for now, jots in cases:
            with self.subTest(now=now):
                self.assertEqual(self.q("/work/*[;;;created < now()]", now=now), jots)


class At(TwoStateVault):
    def test_state_references(self):
        first, head = self.summary["states"]
        cases = [
            (None, ["--home--1"]),
            ("current", ["--home--1"]),
            (head, ["--home--1"]),
            ("~1", []),
            ("~", []),
            (first, []),
            (first[:8], []),
            ("2023-11-14T22:13:20Z", []),
            ("2023-11-14T22:13:21Z", ["--home--1"]),
        ]
        for at, jots in cases:
            with self.subTest(at=at):
                self.assertEqual(self.q("/home/*", at=at), jots)
                self.assertEqual(self.q("/work/*", at=at), ["--work--1", "--work--2"])


class ShRefusal(TwoStateVault):
    def test_sh_is_refused_wherever_it_stands(self):
        # Each query also runs with sh replaced by a harmless function, so that the refusal is
        # shown to come from the stage and not from the rest of the query.
        cases = [
            ("top-level pipeline", '/work/* | sh("echo hi")'),
            ("after other stages", '/work/*[1] | upper | sh("cat") | lower'),
            ("per-element map pipe", '= "a,b" | split $| sh("cat")'),
            ("predicate", '/work/*[(;;;profile | sh("cat")) = "work"]'),
            ("predicate of a branch that selects nothing", '/nothing/*[(::x | sh("cat")) = 1]'),
            ("predicate of a sub-query", '/work/* | .k(/tags/*[(::x | sh("cat")) = 1])'),
            ("pipeline of a sub-query", '/work/* | .k(/tags/* | sh("cat"))'),
            ("joined query", '/work/* <=> /home/*[(;;;id | sh("cat")) = $$;;;id]'),
            ("piped expression", '= ("x" | sh("cat"))'),
            ("call operand", '= sh("x")'),
            ("argument of a record field", '/work/* | rec("t", (;;;id | sh("cat")))'),
            ("interpolation hole", '= "${("x" | sh("cat"))}"'),
            ("second alternative of a union", '/work/* || /home/*[(;;;id | sh("cat")) = 1]'),
            ("pipeline fragment", 'def &f: | sh("cat"); /work/* | &f'),
            ("predicate fragment", 'def &p: [(::x | sh("cat")) = 1]; /work/* | &p'),
        ]
        for name, expr in cases:
            with self.subTest(name):
                try:
                    self.q(expr.replace("sh(", "upper("))
                except ValueError as error:
                    if "not implemented yet" not in str(error):
                        raise
                    self.skipTest(str(error))
                self.assert_value_error(SH_REFUSED, expr, config=str(self.config))

    def test_backquoted_commands_are_sh(self):
        marker_file = self.scratch / "ran"
        for expr in [f"/work/* | `touch {marker_file}`", f"/work/* | `touch ${{;;;id}}`",
                     "/work/* | ``"]:
            with self.subTest(expr=expr):
                self.assert_value_error(SH_REFUSED, expr, config=str(self.config))
        self.assertFalse(marker_file.exists())


def open_paths_under(directory):
    """The files under `directory` that this process holds open."""
    held = []
    for fd in os.listdir("/proc/self/fd"):
        try:
            target = os.readlink(f"/proc/self/fd/{fd}")
        except OSError:
            continue
        if target.startswith(str(directory) + "/"):
            held.append(target)
    return held


def index_is_unlocked(index_db):
    """True when another connection can take the write lock on index.db at once: no read
    transaction of a call outlives it."""
    if not index_db.exists():
        return True
    connection = sqlite3.connect(index_db, timeout=0, isolation_level=None)
    try:
        connection.execute("BEGIN EXCLUSIVE")
        connection.execute("ROLLBACK")
        return True
    except sqlite3.OperationalError:
        return False
    finally:
        connection.close()


class Release(TwoStateVault):
    def test_nothing_stays_open_after_any_exit(self):
        calls = [
            ("success", "//*", {}),
            ("content reads", "//* | $$::summary", {}),
            ("value result", "/work/*;;;created", {}),
            ("bad at", "/*", {"at": "~9"}),
            ("bad now", "/*", {"now": "x"}),
            ("parse error", "/work/* | (", {}),
            ("sh refused", '/* | sh("x")', {}),
            ("conversion error", '= "0000-06-01" | datetime', {}),
        ]
        for name, expr, kwargs in calls:
            with self.subTest(name):
                try:
                    self.q(expr, **kwargs)
                except ValueError:
                    pass
                self.assertEqual(open_paths_under(self.vault), [])
                self.assertTrue(index_is_unlocked(self.vault / "index.db"))
        self.assertTrue((self.vault / "index.db").exists())

    def test_each_call_reads_the_configuration_afresh(self):
        other_vault, _, _ = self.make_vault("other", [[marker()]])
        self.assertEqual(self.q("/home/*"), ["--home--1"])
        write_config(self.config, other_vault)
        self.assertEqual(self.q("/*"), [])

    def test_each_call_opens_the_vault_afresh(self):
        self.assertEqual(self.q("/home/*"), ["--home--1"])
        (self.vault / "index.db").unlink()
        self.assertEqual(self.q("/home/*"), ["--home--1"])
        moved = self.scratch / "moved"
        self.vault.rename(moved)
        self.assert_value_error(f"not found: no kiv vault at {self.vault} (run `kiv init` first)",
                                "/home/*", config=str(self.config))
        moved.rename(self.vault)
        self.assertEqual(self.q("/home/*"), ["--home--1"])

    def test_a_state_written_by_another_process_is_caught_up(self):
        self.assertEqual(self.q("/home/*"), ["--home--1"])
        head = self.summary["head"]
        description = {"states": [{"previous": head, "created_at_ns": FIRST_STATE_NS + 5 * 10**9,
                                   "facts": jot(JOT_HOME_2, "home", 2, FIRST_STATE_NS)}]}
        result = subprocess.run([str(MKVAULT), "-", str(self.vault)],
                                input=json.dumps(description), capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        new_head = json.loads(result.stdout)["head"]
        self.assertNotEqual(new_head, head)
        self.assertEqual(self.q("/home/*"), ["--home--1", "--home--2"])
        self.assertEqual(self.q("/home/*", at="~1"), ["--home--1"])
        self.assertEqual(self.q("/home/*", at=head), ["--home--1"])


if __name__ == "__main__":
    unittest.main()
