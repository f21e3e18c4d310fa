#!/usr/bin/env python3
"""Prints the case tables of temporal_crosscheck_test.cpp from Python's datetime and
time.strftime (glibc), for the inputs on which their semantics agree with ours.

Run with TZ=UTC so that glibc's %s reads naive times as UTC:
    TZ=UTC python3 tests/druvo/generate_temporal_crosscheck.py
"""
import datetime as dt
import os
import time

assert os.environ.get("TZ") == "UTC", "run with TZ=UTC"
EPOCH = dt.datetime(1970, 1, 1)

# (seconds since the epoch, offset in minutes or None)
INSTANTS = [
    (0, None), (951782400, None), (1709622489, None), (1735689599, None),
    (1609459200, None), (-1, None), (-2208988800, None), (253402300799, None),
    (-30610224000, None), (1230768000, None), (1104537600, None), (1709622489, 120),
    (1709622489, -330), (1735689599, 1439), (1609459200, -1439), (951782400, 60),
]

# glibc pads neither %Y nor %G to four digits, so only years from 1000 on are listed.
PATTERNS = [
    "%Y-%m-%dT%H:%M:%S", "%a %A %b %B %e %j", "%I %p %u %w", "%G-W%V %g %C %y",
    "%F %D %R %T", "%%|%n|%t|%Q",
]


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace(
        "\t", "\\t") + '"'


def c_offset(offset):
    return "std::nullopt" if offset is None else str(offset)


def local_datetime(secs, offset):
    local = EPOCH + dt.timedelta(seconds=secs + (offset or 0) * 60)
    if offset is None:
        return local
    return local.replace(tzinfo=dt.timezone(dt.timedelta(minutes=offset)))


def epoch_seconds(value):
    """UTC seconds of a parsed datetime, without leaving datetime's year range."""
    naive = value.replace(tzinfo=None) - EPOCH
    secs = naive.days * 86400 + naive.seconds
    if value.utcoffset() is not None:
        secs -= int(value.utcoffset().total_seconds())
    return secs


def offset_minutes(value):
    if value.utcoffset() is None:
        return None
    return int(value.utcoffset().total_seconds()) // 60


print("// strftime_format")
for secs, offset in INSTANTS:
    value = local_datetime(secs, offset)
    patterns = list(PATTERNS)
    # glibc's %s reads the local fields as UTC, so it agrees only for instants without offset;
    # datetime's %z is empty for those.
    patterns.append("%s" if offset is None else "%z")
    for pattern in patterns:
        print("{{{}, {}, {}, {}}},".format(secs, c_offset(offset), c_string(pattern),
                                           c_string(value.strftime(pattern))))

print("// format_instant: isoformat agrees for seconds-precision times that are not a")
print("// zoneless midnight and whose offset is not zero")
for secs, offset in INSTANTS:
    value = local_datetime(secs, offset)
    if offset == 0 or (offset is None and secs % 86400 == 0):
        continue
    print("{{{}, {}, {}}},".format(secs, c_offset(offset), c_string(value.isoformat())))

PARSED = [
    "2024-06-01", "2024-06-01T12:00", "2024-06-01 12:00:30", "2024-06-01T12:00:30.25",
    "2024-06-01T12:00:30.123456+02:00", "2024-06-01T12:00:30Z", "2024-06-01T12:00-05:30",
    "2024-06-01T12:00:30+0130", "2024-06-01T12:00+02", "1969-12-31T23:59:59",
    "0001-01-01T00:00:00+00:00", "9999-12-31T23:59:59-01:00", "2000-02-29T23:59:59.999999",
]
print("// parse_instant")
for text in PARSED:
    value = dt.datetime.fromisoformat(text)
    print("{{{}, {}, {}, {}}},".format(c_string(text), epoch_seconds(value),
                                       value.microsecond * 1000, c_offset(offset_minutes(value))))

STRPTIME = [
    ("5/3/2024", "%d/%m/%Y"), ("2024-03-05T07:08:09", "%Y-%m-%dT%H:%M:%S"),
    ("2024-03-05 12 am", "%Y-%m-%d %I %p"), ("2024-03-05 12 PM", "%Y-%m-%d %I %p"),
    ("2024-03-05 1 PM", "%Y-%m-%d %I %p"), ("Mar 5 2024", "%b %d %Y"),
    ("march 5 2024", "%B %d %Y"), ("Tue, 05 Mar 2024 07:08:09 +0200", "%a, %d %b %Y %H:%M:%S %z"),
    ("2024-03-05 +05:30", "%Y-%m-%d %z"), ("2024-03-05 -0130", "%Y-%m-%d %z"),
    ("2024-03-05 Z", "%Y-%m-%d %z"), ("03/05/99", "%m/%d/%y"), ("03/05/68", "%m/%d/%y"),
    ("20240305", "%Y%m%d"), ("2024-03-05 10:30", "%Y-%m-%d %H:%M"),
    ("Friday 2024-03-05", "%A %Y-%m-%d"), ("2024-03-05\t10", "%Y-%m-%d %H"),
    ("100% 2024", "100%% %Y"), ("SEPTEMBER 30 1999 11:59:59 pm", "%B %d %Y %I:%M:%S %p"),
]
print("// strptime_parse")
for text, pattern in STRPTIME:
    value = dt.datetime.strptime(text, pattern)
    print("{{{}, {}, {}, {}}},".format(c_string(text), c_string(pattern), epoch_seconds(value),
                                       c_offset(offset_minutes(value))))
