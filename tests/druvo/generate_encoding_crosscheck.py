#!/usr/bin/env python3
"""Prints the case table of encoding_crosscheck_test.cpp from Python's base64, binascii and
hashlib. Python has no Crockford base32, so that column is not cross-checked.

    python3 tests/druvo/generate_encoding_crosscheck.py
"""
import base64
import hashlib

INPUTS = [
    b"",
    b"\x00",
    b"\xff",
    b"\x00\x00\x00",
    b"\xfb\xff",
    b"\xfb\xef\xbe",
    b"hello, world",
    "h\u00e9llo \u2713 \U0001f600".encode(),
    bytes(range(0, 256, 7)),
    bytes(range(255, 190, -3)),
    b"The quick brown fox jumps over the lazy dog",
    b"a\tb\nc\rd e\x0bf\x0cg",
]


def c_string(data):
    out = []
    for byte in data:
        ch = chr(byte)
        if ch in '"\\':
            out.append("\\" + ch)
        elif 0x20 <= byte < 0x7F:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"sv'


for data in INPUTS:
    std = base64.b64encode(data).decode()
    url = base64.urlsafe_b64encode(data).decode().rstrip("=")
    b32 = base64.b32encode(data).decode()
    hexed = data.hex()
    digest = hashlib.sha256(data).hexdigest()
    print("      {%s,\n       \"%s\",\n       \"%s\",\n       \"%s\",\n       \"%s\",\n       \"%s\"},"
          % (c_string(data), std, url, b32, hexed, digest))
