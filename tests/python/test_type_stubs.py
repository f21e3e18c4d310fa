"""The stub package _kiv-stubs, installed with the module from its wheel, tells mypy q's exact
signature: correct calls pass, and calls the module would refuse with TypeError are flagged."""

import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

SOURCE = Path(os.environ.get("KIV_SOURCE_DIR", Path(__file__).resolve().parents[2]))
BINARY = Path(os.environ.get("KIV_BINARY_DIR", SOURCE / "build"))
DEBIAN_PYTHON = "/usr/bin/python3"

GOOD = """
from typing import Any
import _kiv
from _kiv import q

rows: list[Any] = q("//*<jot> @| count")
q(expr="/work/*", config="c.toml", profile="work", at="~1", now="2025-03-15T12:00:00Z")
q("^", config=None, profile=None, at=None, now=None)
version: str = _kiv.__version__
names: list[str] = _kiv.__all__
"""

# Each line is one call that the module refuses, and the word mypy's complaint must contain.
BAD = [
    ('q(5)', 'Argument 1 to "q" has incompatible type "int"; expected "str"'),
    ('q("^", "c.toml")', 'Too many positional arguments for "q"'),
    ('q("^", config=pathlib.Path("c.toml"))', 'Argument "config" to "q" has incompatible type "Path"'),
    ('q("^", at=b"~1")', 'Argument "at" to "q" has incompatible type "bytes"'),
    ('q("^", since="~1")', 'Unexpected keyword argument "since" for "q"'),
    ('q()', 'Missing positional argument "expr" in call to "q"'),
    ('count: int = q("^")', 'Incompatible types in assignment'),
]


class MypyStubs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if shutil.which("mypy") is None:
            raise unittest.SkipTest("mypy is not installed (Debian package mypy)")
        cls.scratch = Path(tempfile.mkdtemp(prefix="kiv-stubs-"))
        env = dict(os.environ, KIV_CMAKE_BUILD_ROOT=str(BINARY / "install-tests"))
        env.pop("KIV_CMAKE_BUILD_DIR", None)
        env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "4")
        subprocess.run([sys.executable, str(SOURCE / "scripts/build_wheel.py"), "--out",
                        str(cls.scratch / "dist")], env=env, check=True, capture_output=True)
        # A venv of Debian's python3 that borrows its pip: quick to make, and mypy's own.
        venv = cls.scratch / "venv"
        subprocess.run([DEBIAN_PYTHON, "-m", "venv", "--system-site-packages", "--without-pip",
                        str(venv)], check=True, capture_output=True)
        cls.python = venv / "bin" / "python"
        wheel = next((cls.scratch / "dist").glob("*.whl"))
        subprocess.run([str(cls.python), "-m", "pip", "install", "--no-index", "--quiet",
                        "--disable-pip-version-check", str(wheel)], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def mypy(self, name, text):
        path = self.scratch / name
        path.write_text(textwrap.dedent(text))
        return subprocess.run(
            ["mypy", "--python-executable", str(self.python), "--strict", "--no-incremental",
             "--cache-dir", os.devnull, str(path)],
            capture_output=True, text=True, cwd=self.scratch)

    def test_correct_calls_pass(self):
        result = self.mypy("good.py", GOOD)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_refused_calls_are_flagged(self):
        for number, (call, complaint) in enumerate(BAD):
            with self.subTest(call):
                result = self.mypy(f"bad{number}.py",
                                   f"import pathlib\nfrom _kiv import q\n{call}\n")
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(complaint, result.stdout)
                self.assertIn(f"bad{number}.py:3:", result.stdout)

    def test_the_module_refuses_what_the_stub_refuses(self):
        # The stub's types are the module's: each flagged call fails at run time with TypeError.
        import pathlib

        import _kiv
        for call, _ in BAD[:-1]:
            with self.subTest(call), self.assertRaises(TypeError):
                eval(call, {"q": _kiv.q, "pathlib": pathlib})


if __name__ == "__main__":
    unittest.main()
