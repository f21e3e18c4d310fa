"""What q returns: node results as display strings, value results as Python objects, and the
interpreter's own exceptions when a value has no Python form."""

import datetime
import math
import unittest

import _kiv
from q_fixture import VaultCase, first_state_facts

UTC = datetime.timezone.utc


def nesting_depth(value):
    depth = 0
    while isinstance(value, list) and value:
        value = value[0]
        depth += 1
    return depth, value


class Results(VaultCase):
    def setUp(self):
        super().setUp()
        self.vault, self.config, _ = self.make_vault("vault", [first_state_facts()])

    def q(self, expr, **kwargs):
        return _kiv.q(expr, config=str(self.config), now="2024-06-01T12:00:00Z", **kwargs)


class NodeResults(Results):
    def test_display_strings(self):
        cases = [
            ("^", ["^"]),
            ("/*", ["home", "work", "space", "cats", "tags"]),
            ("/work/*", ["--work--1", "--work--2"]),
            ("/work/*[1]/*", ["--work--1;;a.pdf", "--work--1??1", "--work--1#intro"]),
            ("/space//*", ["lab", "notes", "///lab/notes/readme.md"]),
            ("/cats//*", ["::plan", "::plan::q1"]),
            ("/tags/*", ["..b", "..urgent"]),
            ("/tags/urgent -> *", ["--work--1"]),
            ("/nothing", []),
        ]
        for expr, expected in cases:
            with self.subTest(expr=expr):
                result = self.q(expr)
                self.assertIs(type(result), list)
                self.assertEqual(result, expected)
                self.assertTrue(all(type(item) is str for item in result))


class ValueResults(Results):
    def test_scalars(self):
        cases = [
            ("= null", None, type(None)),
            ("= true", True, bool),
            ("= false", False, bool),
            ("= 42", 42, int),
            ("= -9223372036854775808", -9223372036854775808, int),
            ("= 9223372036854775807", 9223372036854775807, int),
            ("= 0.25", 0.25, float),
            ("= 1e308 * 10", math.inf, float),
            ('= "z\u00df\u20ac\U0001F600"', "z\u00df\u20ac\U0001F600", str),
            ('= ""', "", str),
        ]
        for expr, expected, kind in cases:
            with self.subTest(expr=expr):
                [value] = self.q(expr)
                self.assertIs(type(value), kind)
                self.assertEqual(value, expected)

    def test_lists_and_records(self):
        cases = [
            ("/work/*::tags", [["urgent"], ["b"]]),
            ("/home/*::tags", []),
            ('= "" | words', []),
            ('/work/*[1] | rec("b", ;;;id, "a", ::tags, "z", ::nothing)',
             [{"b": 1, "a": ["urgent"], "z": None}]),
            ('= "[1, [2.5, {\\"k\\": [], \\"j\\": null}], {}, \\"s\\"]" | decode(json)',
             [[1, [2.5, {"k": [], "j": None}], {}, "s"]]),
        ]
        for expr, expected in cases:
            with self.subTest(expr=expr):
                self.assertEqual(self.q(expr), expected)

    def test_record_keys_keep_their_order(self):
        [record] = self.q('/work/*[1] | rec("b", 1, "a", 2, "c", 3)')
        self.assertIs(type(record), dict)
        self.assertEqual(list(record), ["b", "a", "c"])
        [decoded] = self.q('= "{\\"y\\": 1, \\"x\\": {\\"q\\": 2, \\"p\\": 3}}" | decode(json)')
        self.assertEqual(list(decoded), ["y", "x"])
        self.assertEqual(list(decoded["x"]), ["q", "p"])

    def test_deeply_nested_values(self):
        depth = 127  # the deepest document the decoders accept
        [value] = self.q(f'= "{"[" * depth}7{"]" * depth}" | decode(json)')
        self.assertEqual(nesting_depth(value), (depth, 7))

    def test_instants(self):
        offset_90 = datetime.timezone(datetime.timedelta(minutes=90))
        cases = [
            # created_at_ns 1699999999123456789: sub-microsecond digits are truncated.
            ("/work/*[1];;;created",
             datetime.datetime(2023, 11, 14, 22, 13, 19, 123456, tzinfo=UTC), UTC),
            ("/work/*[2];;;created",
             datetime.datetime(2023, 11, 14, 22, 13, 19, 999999, tzinfo=UTC), UTC),
            # An attachment added one nanosecond before the epoch.
            ("/work/*[1]/*[1];;;added",
             datetime.datetime(1969, 12, 31, 23, 59, 59, 999999, tzinfo=UTC), UTC),
            ("/work/*[1]/*[2]::due",
             datetime.datetime(2025, 3, 1, 10, 0, tzinfo=offset_90), offset_90),
            ('= "2024-05-01T10:00:00.999999999-05:00" | datetime',
             datetime.datetime(2024, 5, 1, 15, 0, 0, 999999, tzinfo=UTC),
             datetime.timezone(datetime.timedelta(hours=-5))),
            ('= "2024-05-01T10:00:00Z" | datetime',
             datetime.datetime(2024, 5, 1, 10, 0, tzinfo=UTC), UTC),
            ('= "0001-01-01" | datetime', datetime.datetime(1, 1, 1, tzinfo=UTC), UTC),
            ("= now()", datetime.datetime(2024, 6, 1, 12, tzinfo=UTC), UTC),
        ]
        for expr, moment, zone in cases:
            with self.subTest(expr=expr):
                [value] = self.q(expr)
                self.assertIs(type(value), datetime.datetime)
                self.assertEqual(value, moment)
                self.assertEqual(value.tzinfo, zone)
                self.assertEqual(value.utcoffset(), zone.utcoffset(None))
        self.assertIs(self.q("/work/*[1];;;created")[0].tzinfo, UTC)

    def test_durations(self):
        cases = [
            ("= 90 | duration", datetime.timedelta(seconds=90)),
            ("= -1.5 | seconds", datetime.timedelta(seconds=-1.5)),
            ("= 2 | days", datetime.timedelta(days=2)),
            # 1500 ns and -1500 ns: the nanoseconds, never negative, are truncated.
            ("= 0.0000015 | seconds", datetime.timedelta(microseconds=1)),
            ("= -0.0000015 | seconds", datetime.timedelta(microseconds=-2)),
            ('= now() - ("2024-06-01T11:30:00Z" | datetime)',
             datetime.timedelta(minutes=30)),
        ]
        for expr, expected in cases:
            with self.subTest(expr=expr):
                [value] = self.q(expr)
                self.assertIs(type(value), datetime.timedelta)
                self.assertEqual(value, expected)

    def test_quantities_are_their_display_text(self):
        cases = [
            ("/work/*[1]/*[1];;;size", "2048 B"),
            ('= "5 km" | quantity', "5 km"),
            ('= "3 MB" | quantity | convert("kB")', "3000 kB"),
        ]
        for expr, expected in cases:
            with self.subTest(expr=expr):
                [value] = self.q(expr)
                self.assertIs(type(value), str)
                self.assertEqual(value, expected)

    def test_mixed_items_of_one_result(self):
        offset_90 = datetime.timezone(datetime.timedelta(minutes=90))
        self.assertEqual(self.q("/work/*[1]/*::due"),
                         [None, datetime.datetime(2025, 3, 1, 10, tzinfo=offset_90), None])


class ConversionErrors(Results):
    """A value that datetime refuses raises what datetime raises, unchanged."""

    def test_the_interpreters_exception_passes_unchanged(self):
        def fromtimestamp(seconds):
            return lambda: datetime.datetime.fromtimestamp(seconds, UTC)

        cases = [
            ('= "0000-06-01" | datetime', fromtimestamp(-62151868800)),
            ('= "9999-12-31T23:00:00-05:00" | datetime', fromtimestamp(253402318800 + 4 * 3600)),
            ("= 1000000000000000000 | duration",
             lambda: datetime.timedelta(0, 10**18, 0)),
        ]
        for expr, reference in cases:
            with self.subTest(expr=expr):
                with self.assertRaises(Exception) as expected:
                    reference()
                with self.assertRaises(Exception) as caught:
                    self.q(expr)
                self.assertIs(type(caught.exception), type(expected.exception))
                self.assertEqual(str(caught.exception), str(expected.exception))

    def test_a_failed_item_fails_the_whole_result(self):
        with self.assertRaises(ValueError):
            self.q('= "2024-01-01 0000-06-01" | words | datetime')
        self.assertEqual(len(self.q('= "2024-01-01 0001-06-01" | words | datetime')), 2)


if __name__ == "__main__":
    unittest.main()
