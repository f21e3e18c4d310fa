"""The module boundary: import, attributes, the signature of q and its argument errors."""

import os
import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import _kiv

SOURCE = Path(os.environ.get("KIV_SOURCE_DIR", Path(__file__).resolve().parents[2]))


class ModuleAttributes(unittest.TestCase):
    def test_all_lists_version_before_q(self):
        self.assertEqual(_kiv.__all__, ["__version__", "q"])

    def test_version_is_the_one_in_the_file_version(self):
        text = (SOURCE / "VERSION").read_text(encoding="utf-8")
        # One line of numbers, as CMake's project(VERSION) takes it and a wheel's name carries it.
        self.assertRegex(text, r"\A\d+\.\d+\.\d+\n\Z")
        self.assertEqual(_kiv.__version__, text.strip())

    def test_q_is_a_builtin_of_the_module(self):
        self.assertEqual(type(_kiv.q).__name__, "builtin_function_or_method")
        self.assertEqual(_kiv.q.__name__, "q")
        self.assertEqual(_kiv.q.__module__, "_kiv")

    def test_signature_and_docstring(self):
        self.assertEqual(
            _kiv.q.__text_signature__, "(expr, *, config=None, profile=None, at=None, now=None)"
        )
        doc = _kiv.q.__doc__
        self.assertTrue(doc.startswith("Run a Druvo expression over the vault arbor \u2014 `kiv q`, as a\nfunction.\n"))
        self.assertIn("  an ISO instant) \u2014 the `--at` flag.\n", doc)
        self.assertTrue(doc.endswith("typed Python values."))

    def test_no_classes_or_exception_types_exported(self):
        public = [name for name in dir(_kiv) if not name.startswith("__")]
        self.assertEqual(public, ["q"])


class Arguments(unittest.TestCase):
    def assert_type_error(self, message, *args, **kwargs):
        with self.assertRaises(TypeError) as caught:
            _kiv.q(*args, **kwargs)
        self.assertEqual(str(caught.exception), message)

    def test_binding_errors(self):
        cases = [
            ("q() takes 1 positional arguments but 2 were given", ("x", None), {}),
            ("q() takes 1 positional arguments but 3 were given", ("x", "y", "z"), {}),
            ("q() missing 1 required positional argument: 'expr'", (), {}),
            ("q() missing 1 required positional argument: 'expr'", (), {"config": "c"}),
            ("q() got an unexpected keyword argument 'when'", ("x",), {"when": "now"}),
            ("q() got multiple values for argument 'expr'", ("x",), {"expr": "y"}),
        ]
        for message, args, kwargs in cases:
            with self.subTest(message=message, args=args, kwargs=kwargs):
                self.assert_type_error(message, *args, **kwargs)

    def test_conversion_errors(self):
        cases = [
            ("argument 'expr': 'NoneType' object is not an instance of 'str'", (None,), {}),
            ("argument 'expr': 'bytes' object is not an instance of 'str'", (b"x",), {}),
            ("argument 'config': 'int' object is not an instance of 'str'", ("x",), {"config": 1}),
            ("argument 'profile': 'list' object is not an instance of 'str'", ("x",), {"profile": []}),
            ("argument 'now': 'float' object is not an instance of 'str'", ("x",), {"now": 1.5}),
            # The first parameter in conversion order is named, whatever the keyword order.
            ("argument 'at': 'int' object is not an instance of 'str'", ("x",), {"now": 2, "at": 1}),
            # A nested class is named by its qualified name.
            ("argument 'expr': 'Arguments.Opaque' object is not an instance of 'str'", (Arguments.Opaque(),), {}),
        ]
        for message, args, kwargs in cases:
            with self.subTest(message=message):
                self.assert_type_error(message, *args, **kwargs)

    class Opaque:
        pass

    def test_lone_surrogate_raises_the_interpreters_encoding_error(self):
        with self.assertRaises(UnicodeEncodeError):
            _kiv.q("\ud800")
        with self.assertRaises(UnicodeEncodeError):
            _kiv.q("x", at="\udfff")

    def test_accepted_arguments_reach_the_driver(self):
        class Text(str):
            pass

        # With an empty home and no configuration, the driver looks for the default vault.
        saved = dict(os.environ)
        self.addCleanup(lambda: (os.environ.clear(), os.environ.update(saved)))
        home = tempfile.mkdtemp()
        self.addCleanup(os.rmdir, home)
        os.environ["HOME"] = home
        for name in ("KIV_CONFIG", "XDG_DATA_HOME"):
            os.environ.pop(name, None)
        missing = f"not found: no kiv vault at {home}/.local/share/kiv/vault (run `kiv init` first)"

        accepted = [
            (("x",), {}),
            ((), {"expr": "x"}),
            (("x",), {"profile": None, "at": None}),
            ((Text("x"),), {"config": Text("c"), "profile": "p", "at": "~1", "now": ""}),
        ]
        for args, kwargs in accepted:
            with self.subTest(args=args, kwargs=kwargs):
                with self.assertRaises(ValueError) as caught:
                    _kiv.q(*args, **kwargs)
                self.assertEqual(str(caught.exception), missing)


# Run in a child, whose address space is capped just above what it holds before the call, so
# that copying the query text is more than the system will give.
OUT_OF_MEMORY_CHILD = """
import resource, tempfile
from pathlib import Path
import _kiv
from q_fixture import first_state_facts, write_config, write_vault
with tempfile.TemporaryDirectory() as scratch:
    root = Path(scratch)
    write_vault(root / "v", {"states": [{"facts": first_state_facts()}]})
    write_config(root / "c.toml", root / "v")
    size = 64 * 1024 * 1024
    expr = '^ | ("' + "x" * size + '")'
    with open("/proc/self/status") as status:
        held = next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmSize"))
    limits = resource.getrlimit(resource.RLIMIT_AS)
    resource.setrlimit(resource.RLIMIT_AS, (held + 2 * size, limits[1]))
    try:
        _kiv.q(expr, config=str(root / "c.toml"))
    except BaseException as raised:
        print(type(raised).__name__, raised)
    resource.setrlimit(resource.RLIMIT_AS, limits)
"""


class Environment(unittest.TestCase):
    @unittest.skipUnless(sys.platform.startswith("linux"), "reads /proc/self/status")
    def test_running_out_of_memory_is_a_memory_error(self):
        child = subprocess.run([sys.executable, "-c", OUT_OF_MEMORY_CHILD], capture_output=True,
                               text=True, timeout=120, env=os.environ,
                               cwd=os.path.dirname(os.path.abspath(__file__)))
        self.assertEqual(child.returncode, 0, child.stderr)
        self.assertEqual(child.stdout.strip(), "MemoryError out of memory")


if __name__ == "__main__":
    unittest.main()
