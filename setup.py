"""Builds _kiv with CMake, so that `pip install --no-build-isolation .` installs the module and
its type stubs (the package _kiv-stubs)."""

import shutil
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent
sys.path.insert(0, str(ROOT / "scripts"))
import kiv_cmake  # noqa: E402


class CMakeBuild(build_ext):
    def get_ext_filename(self, fullname):
        # One stable-ABI binary serves every CPython from 3.10 on.
        return fullname + ".abi3.so"

    def build_extension(self, ext):
        built = kiv_cmake.build_module(kiv_cmake.interpreter_build_dir())
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


setup(
    version=kiv_cmake.version(),
    ext_modules=[Extension("_kiv", sources=[], py_limited_api=True)],
    packages=[kiv_cmake.STUBS],
    package_data={kiv_cmake.STUBS: ["__init__.pyi"]},
    cmdclass={"build_ext": CMakeBuild},
    options={"bdist_wheel": {"py_limited_api": "cp310"}},
)
