"""Builds _kiv with CMake, so that `pip install --no-build-isolation .` installs the module."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    def get_ext_filename(self, fullname):
        # One stable-ABI binary serves every CPython from 3.10 on.
        return fullname + ".abi3.so"

    def build_extension(self, ext):
        build_dir = Path(os.environ.get("KIV_CMAKE_BUILD_DIR", ROOT / "build" / "pip"))
        jobs = str(os.cpu_count() or 2)
        subprocess.check_call([
            "cmake", "-S", str(ROOT), "-B", str(build_dir),
            "-DCMAKE_BUILD_TYPE=Release", f"-DPython3_EXECUTABLE={sys.executable}",
            "-DKIV_TESTS=OFF", "-DKIV_BENCH=OFF",
        ])
        subprocess.check_call(["cmake", "--build", str(build_dir), "--target", "_kiv", "-j", jobs])
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(build_dir / "python" / "_kiv.abi3.so", target)


setup(
    ext_modules=[Extension("_kiv", sources=[], py_limited_api=True)],
    cmdclass={"build_ext": CMakeBuild},
    options={"bdist_wheel": {"py_limited_api": "cp310"}},
)
