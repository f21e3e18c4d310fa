"""Writes the abi3 wheel of _kiv with the standard library alone, for interpreters that have no
setuptools (CPython 3.12 on) or no `wheel` package:

    python3 scripts/build_wheel.py [--out DIR] [--build DIR]
    pip install --no-index DIR/kiv_query-*.whl

The module is built by CMake (Release, only the _kiv target) in a build folder of the running
interpreter; the wheel holds it, the stub package _kiv-stubs and the .dist-info metadata whose
RECORD lists every file with its SHA-256 digest and size. The same sources give the same bytes.
"""

import argparse
import base64
import hashlib
import re
import sys
import sysconfig
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import kiv_cmake  # noqa: E402

ROOT = kiv_cmake.ROOT
ABI_TAG = "cp310-abi3"  # the module's Py_LIMITED_API level
EPOCH = (1980, 1, 1, 0, 0, 0)  # the earliest time a zip entry can carry


def project_metadata() -> dict[str, str]:
    """name, description and requires-python of pyproject.toml's [project] table, and the
    version from the file VERSION."""
    text = (ROOT / "pyproject.toml").read_text(encoding="utf-8")
    try:
        import tomllib
    except ImportError:  # CPython 3.10: only the plain string keys of [project] are needed
        section = re.search(r"^\[project\]\n(.*?)(?=^\[|\Z)", text, re.M | re.S)
        pairs = re.findall(r'^([\w-]+)\s*=\s*"([^"\\]*)"\s*$', section.group(1) if section else "", re.M)
        project = dict(pairs)
    else:
        project = tomllib.loads(text)["project"]
    meta = {key: project[key] for key in ("name", "description", "requires-python")}
    meta["version"] = kiv_cmake.version()
    return meta


def platform_tag() -> str:
    return re.sub(r"[^A-Za-z0-9]", "_", sysconfig.get_platform())


def record_hash(data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"sha256={digest}"


def wheel_files(module: Path, meta: dict[str, str], tag: str) -> list[tuple[str, bytes, int]]:
    """(archive name, bytes, permission bits) of every file, RECORD last."""
    dist = re.sub(r"[-_.]+", "_", meta["name"]).lower()
    info = f"{dist}-{meta['version']}.dist-info"
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    metadata = (
        "Metadata-Version: 2.1\n"
        f"Name: {meta['name']}\n"
        f"Version: {meta['version']}\n"
        f"Summary: {meta['description']}\n"
        f"Requires-Python: {meta['requires-python']}\n"
        "Description-Content-Type: text/markdown\n"
        "\n" + readme)
    wheel = (
        "Wheel-Version: 1.0\n"
        "Generator: kiv scripts/build_wheel.py\n"
        "Root-Is-Purelib: false\n"
        f"Tag: {tag}\n")
    files = [
        (kiv_cmake.MODULE_FILE, module.read_bytes(), 0o755),
        (f"{kiv_cmake.STUBS}/__init__.pyi", (ROOT / kiv_cmake.STUBS / "__init__.pyi").read_bytes(), 0o644),
        (f"{info}/METADATA", metadata.encode(), 0o644),
        (f"{info}/WHEEL", wheel.encode(), 0o644),
    ]
    record = "".join(f"{name},{record_hash(data)},{len(data)}\n" for name, data, _ in files)
    record += f"{info}/RECORD,,\n"
    files.append((f"{info}/RECORD", record.encode(), 0o644))
    return files


def write_wheel(out_dir: Path, module: Path) -> Path:
    meta = project_metadata()
    tag = f"{ABI_TAG}-{platform_tag()}"
    dist = re.sub(r"[-_.]+", "_", meta["name"]).lower()
    out_dir.mkdir(parents=True, exist_ok=True)
    path = out_dir / f"{dist}-{meta['version']}-{tag}.whl"
    partial = path.with_suffix(".whl.part")
    with zipfile.ZipFile(partial, "w", compression=zipfile.ZIP_DEFLATED) as archive:
        for name, data, mode in wheel_files(module, meta, tag):
            entry = zipfile.ZipInfo(name, date_time=EPOCH)
            entry.external_attr = (0o100000 | mode) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, data)
    partial.replace(path)
    return path


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", type=Path, default=ROOT / "dist", help="folder of the wheel (dist)")
    parser.add_argument("--build", type=Path, help="CMake build folder (default: one per interpreter under build/module)")
    parser.add_argument("--module", type=Path, help="a built _kiv.abi3.so to pack instead of building one")
    args = parser.parse_args()
    module = args.module or kiv_cmake.build_module(args.build or kiv_cmake.interpreter_build_dir())
    print(write_wheel(args.out, module))
    return 0


if __name__ == "__main__":
    sys.exit(main())
