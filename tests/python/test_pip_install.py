"""The offline ways to install _kiv that the README gives, each into a throwaway venv, where this
machine has what the way needs:

- Debian: a venv over the system's python3-setuptools and python3-wheel, then
  `pip install --no-build-isolation .`;
- a plain venv (CPython 3.10 or 3.11, whose venvs come with setuptools but without `wheel`):
  `wheel` from Debian's /usr/share/python-wheels first, then the same;
- any CPython from 3.10 on, 3.12+ included (whose venvs have no setuptools): the wheel that
  scripts/build_wheel.py writes with the standard library, `pip install --no-index` of it.

Every CMake build lands under the test run's build folder, one per interpreter."""

import base64
import csv
import glob
import hashlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

SOURCE = Path(os.environ.get("KIV_SOURCE_DIR", Path(__file__).resolve().parents[2]))
BINARY = Path(os.environ.get("KIV_BINARY_DIR", SOURCE / "build"))
DEBIAN_PYTHON = "/usr/bin/python3"
DEBIAN_WHEELS = Path("/usr/share/python-wheels")
VERSION = (SOURCE / "VERSION").read_text(encoding="utf-8").strip()

# Run inside the venv: the module imports from the venv, runs a call, and its stubs are there;
# prints the module's version and the installed distribution's.
PROBE = """
import importlib.metadata, pathlib, sys, sysconfig, _kiv
assert pathlib.Path(_kiv.__file__).is_relative_to(sys.prefix), _kiv.__file__
stubs = pathlib.Path(sysconfig.get_paths()["platlib"]) / "_kiv-stubs" / "__init__.pyi"
assert stubs.is_file(), stubs
try:
    _kiv.q("^", config="/nonexistent/config.toml")
except ValueError as error:
    assert str(error).startswith("not found: no kiv vault at "), error
print(_kiv.__version__)
print(importlib.metadata.version("kiv-query"))
"""


def interpreters():
    """Every distinct CPython 3.10+ on this machine: the running one, Debian's, pyenv's."""
    found = {}
    candidates = [sys.executable, DEBIAN_PYTHON]
    candidates += sorted(glob.glob(str(Path.home() / ".pyenv/versions/3.*/bin/python3")))
    for candidate in candidates:
        if not Path(candidate).exists():
            continue
        result = subprocess.run(
            [candidate, "-c", "import sys, os; print(sys.version_info >= (3, 10), os.path.realpath(sys.base_prefix))"],
            capture_output=True, text=True)
        if result.returncode == 0 and result.stdout.startswith("True"):
            found.setdefault(result.stdout.split()[1], candidate)
    return list(found.values())


def clean_env():
    env = dict(os.environ)
    env.pop("PYTHONPATH", None)
    env.pop("PYTHONHOME", None)
    env.pop("VIRTUAL_ENV", None)
    env["PIP_DISABLE_PIP_VERSION_CHECK"] = "1"
    env["PIP_NO_INDEX"] = "1"  # nothing from the network, whatever the user's pip.conf says
    env["KIV_CMAKE_BUILD_ROOT"] = str(BINARY / "install-tests")
    env.pop("KIV_CMAKE_BUILD_DIR", None)
    env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "4")
    return env


class VenvCase(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="kiv-install-"))
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.env = clean_env()

    def run_ok(self, *args, cwd=None):
        result = subprocess.run([str(a) for a in args], env=self.env, cwd=cwd,
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0,
                         f"{' '.join(map(str, args))}\n{result.stdout}\n{result.stderr}")
        return result.stdout

    def venv(self, python, *options):
        """A new venv of `python`; returns its interpreter, or skips when venv cannot make one."""
        folder = self.scratch / f"venv{len(list(self.scratch.iterdir()))}"
        made = subprocess.run([python, "-m", "venv", *options, str(folder)], env=self.env,
                              capture_output=True, text=True)
        if made.returncode != 0:
            self.skipTest(f"{python} -m venv failed: {made.stderr.strip()}")
        return folder / "bin" / "python"

    def assert_installed(self, venv_python):
        self.assertEqual(self.run_ok(venv_python, "-c", PROBE).splitlines(), [VERSION, VERSION])

    def install_source(self, venv_python):
        self.run_ok(venv_python, "-m", "pip", "install", "--no-build-isolation", "--no-deps",
                    "--quiet", SOURCE)


class BuildFolders(VenvCase):
    """One CMake folder per interpreter, shared by its venvs; the job count from the environment."""

    def folder_of(self, python, **env):
        script = "import sys; sys.path.insert(0, sys.argv[1]); import kiv_cmake; " \
                 "print(kiv_cmake.interpreter_build_dir()); print(kiv_cmake.parallel_args())"
        self.env.update(env)
        return self.run_ok(python, "-c", script, SOURCE / "scripts").splitlines()

    def test_each_interpreter_has_its_own_folder(self):
        pythons = interpreters()
        folders = [self.folder_of(python)[0] for python in pythons]
        self.assertEqual(len(set(folders)), len(pythons), folders)
        for folder in folders:
            self.assertEqual(Path(folder).parent, BINARY / "install-tests")
        self.assertEqual(self.folder_of(self.venv(pythons[0], "--without-pip"))[0], folders[0])

    def test_explicit_folder_and_job_count(self):
        self.env.pop("CMAKE_BUILD_PARALLEL_LEVEL")
        folder, jobs = self.folder_of(sys.executable, KIV_CMAKE_BUILD_DIR=str(self.scratch / "b"))
        self.assertEqual(folder, str(self.scratch / "b"))
        self.assertEqual(jobs, str(["-j", str(os.cpu_count())]))
        _, jobs = self.folder_of(sys.executable, CMAKE_BUILD_PARALLEL_LEVEL="3")
        self.assertEqual(jobs, "[]")  # cmake --build reads the variable itself


class SetuptoolsInstalls(VenvCase):
    def test_debian_venv_over_the_system_packages(self):
        probe = subprocess.run([DEBIAN_PYTHON, "-c", "import setuptools, wheel, pip, venv"],
                               capture_output=True)
        if probe.returncode != 0:
            self.skipTest("Debian's python3 lacks setuptools, wheel, pip or venv")
        python = self.venv(DEBIAN_PYTHON, "--system-site-packages")
        self.install_source(python)
        self.assert_installed(python)

    def test_plain_venv_with_wheel_from_debian(self):
        wheels = sorted(DEBIAN_WHEELS.glob("wheel-*.whl"))
        if not wheels:
            self.skipTest("python3-wheel-whl is not installed")
        # A venv of 3.10 or 3.11 brings setuptools; prefer one that is not Debian's own.
        chosen = None
        for python in interpreters():
            version = subprocess.run([python, "-c", "import sys; print(sys.version_info[:2] < (3, 12))"],
                                     capture_output=True, text=True).stdout.strip()
            if version == "True" and (chosen is None or python != DEBIAN_PYTHON):
                chosen = python
        if chosen is None:
            self.skipTest("no CPython 3.10 or 3.11 here")
        python = self.venv(chosen)
        self.run_ok(python, "-m", "pip", "install", "--quiet", "--find-links", DEBIAN_WHEELS,
                    "wheel")
        self.install_source(python)
        self.assert_installed(python)


class StandardLibraryWheel(VenvCase):
    def build_wheel(self):
        out = self.scratch / "dist"
        self.run_ok(sys.executable, SOURCE / "scripts/build_wheel.py", "--out", out)
        wheels = list(out.glob("*.whl"))
        self.assertEqual(len(wheels), 1, wheels)
        return wheels[0]

    def test_wheel_contents_and_record(self):
        wheel = self.build_wheel()
        self.assertEqual(wheel.name, f"kiv_query-{VERSION}-cp310-abi3-linux_x86_64.whl")
        with zipfile.ZipFile(wheel) as archive:
            self.assertIsNone(archive.testzip())
            names = archive.namelist()
            info = f"kiv_query-{VERSION}.dist-info"
            self.assertEqual(sorted(names), sorted([
                "_kiv.abi3.so", "_kiv-stubs/__init__.pyi", f"{info}/METADATA",
                f"{info}/WHEEL", f"{info}/RECORD"]))
            rows = list(csv.reader(io.StringIO(archive.read(f"{info}/RECORD").decode())))
            self.assertEqual(sorted(row[0] for row in rows), sorted(names))
            for name, digest, size in rows:
                if name.endswith("/RECORD"):
                    self.assertEqual((digest, size), ("", ""))
                    continue
                data = archive.read(name)
                expected = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=")
                self.assertEqual(digest, "sha256=" + expected.decode(), name)
                self.assertEqual(int(size), len(data), name)
            wheel_file = archive.read(f"{info}/WHEEL").decode().splitlines()
            self.assertIn("Root-Is-Purelib: false", wheel_file)
            self.assertIn("Tag: cp310-abi3-linux_x86_64", wheel_file)
            metadata = archive.read(f"{info}/METADATA").decode().split("\n\n", 1)[0].splitlines()
            for line in ("Metadata-Version: 2.1", "Name: kiv-query", f"Version: {VERSION}",
                         "Requires-Python: >=3.10"):
                self.assertIn(line, metadata)
            mode = archive.getinfo("_kiv.abi3.so").external_attr >> 16
            self.assertEqual(mode & 0o777, 0o755)
        # The same module gives the same bytes.
        again = self.scratch / "again"
        self.run_ok(sys.executable, SOURCE / "scripts/build_wheel.py", "--out", again)
        self.assertEqual((again / wheel.name).read_bytes(), wheel.read_bytes())

    def test_wheel_installs_offline_on_every_interpreter(self):
        wheel = self.build_wheel()
        pythons = interpreters()
        for python in pythons:
            with self.subTest(python=python):
                venv_python = self.venv(python)
                self.run_ok(venv_python, "-m", "pip", "install", "--quiet", wheel)
                self.assert_installed(venv_python)


if __name__ == "__main__":
    unittest.main()
