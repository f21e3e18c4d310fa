"""Builds the extension module _kiv with CMake, for setup.py and scripts/build_wheel.py.

Each interpreter gets a CMake build folder of its own: CMake caches the interpreter it found
(its version and headers), and a folder configured for one interpreter refuses another with
"Could NOT find Python3 (missing: Development.Module)". Venvs of one interpreter share a folder.
"""

import hashlib
import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
MODULE_FILE = "_kiv.abi3.so"
STUBS = "_kiv-stubs"


def version() -> str:
    """The version, from the file VERSION that CMake reads as well."""
    return (ROOT / "VERSION").read_text(encoding="utf-8").strip()


def interpreter_build_dir() -> Path:
    """KIV_CMAKE_BUILD_DIR when set; else, under KIV_CMAKE_BUILD_ROOT (default build/module),
    a folder named by the implementation, its version and a digest of the base installation."""
    chosen = os.environ.get("KIV_CMAKE_BUILD_DIR")
    if chosen:
        return Path(chosen)
    base = hashlib.sha256(os.path.realpath(sys.base_prefix).encode()).hexdigest()[:8]
    root = Path(os.environ.get("KIV_CMAKE_BUILD_ROOT") or ROOT / "build" / "module")
    return root / f"{sys.implementation.cache_tag}-{base}"


def parallel_args() -> list[str]:
    # cmake --build reads CMAKE_BUILD_PARALLEL_LEVEL itself; -j would override it.
    if os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL"):
        return []
    return ["-j", str(os.cpu_count() or 2)]


def build_module(build_dir: Path) -> Path:
    """Configures a Release build for the running interpreter, builds only the module and
    returns the path of the built file. Warnings do not stop it: a compiler newer than the
    tree's may warn where GCC 12 does not, and an install should not fail for that."""
    subprocess.check_call([
        "cmake", "-S", str(ROOT), "-B", str(build_dir),
        "-DCMAKE_BUILD_TYPE=Release", f"-DPython3_EXECUTABLE={sys.executable}",
        "-DKIV_TESTS=OFF", "-DKIV_BENCH=OFF", "-DKIV_WERROR=OFF",
    ])
    subprocess.check_call(["cmake", "--build", str(build_dir), "--target", "_kiv", *parallel_args()])
    return build_dir / "python" / MODULE_FILE
