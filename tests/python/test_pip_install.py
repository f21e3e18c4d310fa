"""`pip install --no-build-isolation .` builds and installs an importable _kiv."""

import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SOURCE = Path(os.environ.get("KIV_SOURCE_DIR", Path(__file__).resolve().parents[2]))

PROBE = "import setuptools, pip\ntry:\n import wheel\nexcept ImportError:\n from setuptools.command import bdist_wheel\n"


def installing_interpreter():
    """The running interpreter when it can build wheels without fetching anything (setuptools
    with the wheel package, or a setuptools that has bdist_wheel itself); else Debian's."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if Path(candidate).exists() and subprocess.run(
                [candidate, "-c", PROBE], capture_output=True).returncode == 0:
            return candidate
    return None


class PipInstall(unittest.TestCase):
    def test_install_into_a_target_folder_and_import(self):
        python = installing_interpreter()
        if python is None:
            self.skipTest("no interpreter here has setuptools, pip and wheel")
        with tempfile.TemporaryDirectory() as scratch:
            target = Path(scratch) / "site"
            env = dict(os.environ)
            # Reuse a CMake build folder of the test run's own so the install stays quick.
            env["KIV_CMAKE_BUILD_DIR"] = str(Path(os.environ.get("KIV_BINARY_DIR", scratch)) / "pip-build")
            env.pop("PYTHONPATH", None)
            result = subprocess.run(
                [python, "-m", "pip", "install", "--no-build-isolation", "--no-deps",
                 "--no-index", "--disable-pip-version-check", "--quiet", "--target", str(target),
                 str(SOURCE)],
                env=env, capture_output=True, text=True)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertTrue((target / "_kiv.abi3.so").exists(), sorted(p.name for p in target.iterdir()))
            probe = subprocess.run(
                [python, "-c", "import _kiv; print(_kiv.__file__, _kiv.__version__)"],
                env={**env, "PYTHONPATH": str(target)}, capture_output=True, text=True)
            self.assertEqual(probe.returncode, 0, probe.stderr)
            self.assertIn(str(target), probe.stdout)
            self.assertTrue(probe.stdout.strip().endswith("0.3.2"))


if __name__ == "__main__":
    unittest.main()
