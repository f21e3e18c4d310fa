#!/usr/bin/env python3
"""ordinel-gen 0.1.0: writes the embedded collation tables of the ordinel package.

base.bin (ORNB) comes from the CLDR 48 root collation elements and reorder groups, fold.bin
(ORNF) from the simple case folding of the UCD (statuses C and S), case.bin (ORNC) from the
UCD's Lowercase and Uppercase properties, and the 100 tailoring files under tailorings/ from
the CLDR tailoring rules and exemplar alphabets (tailorings.py). The outputs are committed; the
build only embeds them. Standard library only.
"""

import argparse
import pathlib
import struct
import sys

import cldr_rules
import tailorings

VERSION = "0.1.0"
# Names the generated data set; the bucket tailorings carry the same pin in their "#! gen" line.
DATA_PIN = b"d0a0164c5fcf"

BLOCK_SIZE = 64
# Code points below this are found through the block index; the few above it go to the sparse
# table, which keeps the index at 4096 entries.
DENSE_LIMIT = 0x40000
NO_BLOCK = 0xFFFF
NO_CELL = 0xFFFFFFFF
MAX_ELEMENTS_PER_CELL = 31
HEADER_SIZE = 48
# First primary after the reorderable range; implicit weights start here.
IMPLICIT_START = 0xE0000000
# Offset 40 of the header is not read by the package; it records the end of the implicit range.
IMPLICIT_END = 0xEFFD0000


class GenError(Exception):
    pass


def read_elements(path):
    """Code point -> tuple of 64-bit collation elements, in file order."""
    table = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            try:
                cp_text, elements_text = line.split("\t")
                cp = int(cp_text, 16)
                elements = tuple(int(e, 16) for e in elements_text.split())
            except ValueError as e:
                raise GenError(f"{path}:{number}: {e}") from None
            if cp in table:
                raise GenError(f"{path}:{number}: code point {cp:04X} listed twice")
            if not 1 <= len(elements) <= MAX_ELEMENTS_PER_CELL:
                raise GenError(f"{path}:{number}: {len(elements)} elements")
            table[cp] = elements
    return table


def read_groups(path):
    """List of (name, first primary, starts block), in table order."""
    groups = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            try:
                name, primary, flag = fields[0], int(fields[1], 16), int(fields[2])
            except (IndexError, ValueError) as e:
                raise GenError(f"{path}:{number}: {e}") from None
            if not 0 < len(name.encode("utf-8")) < 256:
                raise GenError(f"{path}:{number}: bad group name")
            groups.append((name, primary, flag != 0))
    return groups


def last_byte_bumped(primary):
    """The primary with its last non-zero byte raised by one, or None when that byte is 0xFF."""
    for shift in (0, 8, 16, 24):
        byte = (primary >> shift) & 0xFF
        if byte:
            return None if byte == 0xFF else primary + (1 << shift)
    return None


def check_elements(table, groups):
    """The properties that the tailoring builders rely on."""
    primaries = set()
    for cp, elements in table.items():
        for e in elements:
            if e & 0xFF:
                raise GenError(f"U+{cp:04X}: element {e:016X} has reserved bits set")
            primary = e >> 32
            if primary:
                primaries.add(primary)
    for primary in primaries:
        if primary >= IMPLICIT_START:
            continue
        if last_byte_bumped(primary) in primaries:
            raise GenError(f"primary {primary:08X}: the next weight after it is taken")
    if not groups or not groups[0][2]:
        raise GenError("the first group must start a reorder block")
    for (name, primary, _), (next_name, next_primary, _) in zip(groups, groups[1:]):
        if next_primary < primary:
            raise GenError(f"groups {name} and {next_name} are out of primary order")
    if groups[-1][1] >= IMPLICIT_START:
        raise GenError("a group starts in the implicit range")


def build_base(table, groups):
    # Identical element sequences share their elements; the completely ignorable sequence is
    # element 0.
    zero = (0,)
    elements = [0]
    sequence_at = {zero: 0}
    cells = {}
    for cp in sorted(table):
        sequence = table[cp]
        at = sequence_at.get(sequence)
        if at is None:
            at = len(elements)
            sequence_at[sequence] = at
            elements.extend(sequence)
        cells[cp] = (at << 5) | len(sequence)
    if len(elements) >= 1 << 27:
        raise GenError("too many collation elements for a cell")

    dense_blocks = sorted({cp // BLOCK_SIZE for cp in cells if cp < DENSE_LIMIT})
    if len(dense_blocks) >= NO_BLOCK:
        raise GenError("too many blocks")
    index = [NO_BLOCK] * (DENSE_LIMIT // BLOCK_SIZE)
    block_cells = []
    for number, block in enumerate(dense_blocks):
        index[block] = number
        first = block * BLOCK_SIZE
        block_cells.extend(cells.get(cp, NO_CELL) for cp in range(first, first + BLOCK_SIZE))
    sparse = [(cp, cells[cp]) for cp in sorted(cells) if cp >= DENSE_LIMIT]

    out = bytearray()
    out += b"ORNB"
    out += struct.pack("<I", 1)
    out += DATA_PIN
    out += struct.pack("<IIIII", len(dense_blocks), len(elements), len(sparse), len(groups),
                       IMPLICIT_START)
    out += struct.pack("<II", IMPLICIT_END, 0)
    assert len(out) == HEADER_SIZE
    out += struct.pack(f"<{len(index)}H", *index)
    out += struct.pack(f"<{len(block_cells)}I", *block_cells)
    out += struct.pack(f"<{len(elements)}Q", *elements)
    for cp, cell in sparse:
        out += struct.pack("<II", cp, cell)
    for name, primary, starts_block in groups:
        encoded = name.encode("utf-8")
        out += struct.pack("<IBB", primary, 1 if starts_block else 0, len(encoded))
        out += encoded
    figures = {"B": len(dense_blocks), "E": len(elements), "S": len(sparse), "G": len(groups)}
    return bytes(out), figures


def read_simple_folding(path):
    """Sorted (from, to) pairs of the statuses C and S."""
    pairs = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [field.strip() for field in line.split(";")]
            if len(fields) < 3:
                raise GenError(f"{path}:{number}: too few fields")
            if fields[1] not in ("C", "S"):
                continue
            source, target = int(fields[0], 16), fields[2].split()
            if len(target) != 1:
                raise GenError(f"{path}:{number}: a simple folding maps to one code point")
            if source in pairs:
                raise GenError(f"{path}:{number}: U+{source:04X} folds twice")
            pairs[source] = int(target[0], 16)
    return sorted(pairs.items())


def build_fold(pairs):
    out = bytearray()
    out += b"ORNF"
    out += struct.pack("<II", 1, len(pairs))
    for source, target in pairs:
        out += struct.pack("<II", source, target)
    return bytes(out), {"N": len(pairs)}


def read_property_ranges(path, names):
    """Property name -> sorted, merged (first, last) code point ranges."""
    ranges = {name: [] for name in names}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [field.strip() for field in line.split(";")]
            if len(fields) < 2 or fields[1] not in ranges:
                continue
            try:
                bounds = [int(b, 16) for b in fields[0].split("..")]
            except ValueError as e:
                raise GenError(f"{path}:{number}: {e}") from None
            ranges[fields[1]].append((bounds[0], bounds[-1]))
    for name, found in ranges.items():
        if not found:
            raise GenError(f"{path}: no {name} ranges")
        merged = []
        for first, last in sorted(found):
            if merged and first <= merged[-1][1] + 1:
                merged[-1] = (merged[-1][0], max(last, merged[-1][1]))
            else:
                merged.append((first, last))
        ranges[name] = merged
    return ranges


def build_case(ranges):
    lower, upper = ranges["Lowercase"], ranges["Uppercase"]
    out = bytearray()
    out += b"ORNC"
    out += struct.pack("<III", 1, len(lower), len(upper))
    for first, last in lower + upper:
        out += struct.pack("<II", first, last)
    return bytes(out), {"lower ranges": len(lower), "upper ranges": len(upper)}


def implicit_element(cp):
    """The element of a code point the base table does not list, as the package computes it."""
    primary = (((0xE0 + (cp >> 19)) << 24) | ((0x02 + ((cp >> 12) & 0x7F)) << 16) |
               ((0x02 + ((cp >> 5) & 0x7F)) << 8) | (0x02 + (cp & 0x1F)))
    return (primary << 32) | (0x0500 << 16) | (0x05 << 8)


def describe(name, data, figures):
    counts = ", ".join(f"{key} = {value:,}" for key, value in figures.items())
    return f"{name}: {len(data):,} bytes, {counts}"


def main(argv):
    repo = pathlib.Path(__file__).resolve().parents[2]
    parser = argparse.ArgumentParser(prog="ordinel-gen", description=__doc__.splitlines()[0])
    parser.add_argument("--data", type=pathlib.Path, default=repo.parent / "shared/data/unicode",
                        help="the Unicode and CLDR data folder (default: %(default)s)")
    parser.add_argument("--out", type=pathlib.Path, default=repo / "ordinel/data",
                        help="where the .bin files go (default: %(default)s)")
    parser.add_argument("--exemplars", type=pathlib.Path,
                        default=repo / "tests/python/collation_exemplars.json",
                        help="where the exemplar alphabets of the ICU comparison test go "
                             "(default: %(default)s)")
    parser.add_argument("--verbose", action="store_true",
                        help="print the figures of every tailoring file")
    parser.add_argument("--version", action="version", version=f"ordinel-gen {VERSION}")
    args = parser.parse_args(argv)

    try:
        table = read_elements(args.data / "cldr-48-root/root-elements.tsv")
        groups = read_groups(args.data / "cldr-48-root/root-groups.tsv")
        check_elements(table, groups)
        base, base_figures = build_base(table, groups)
        fold, fold_figures = build_fold(read_simple_folding(
            args.data / "ucd-17.0.0/CaseFolding.txt"))
        folding = read_simple_folding(args.data / "ucd-17.0.0/CaseFolding.txt")
        properties = read_property_ranges(args.data / "ucd-17.0.0/DerivedCoreProperties.txt",
                                          ("Lowercase", "Uppercase"))
        case, case_figures = build_case(properties)
        ucd = tailorings.Ucd(args.data, folding, properties["Lowercase"], properties["Uppercase"])
        generator = tailorings.Generator(args.data, table, implicit_element, ucd, VERSION,
                                         DATA_PIN.decode())
        files, _ = tailorings.generate(generator)
        exemplars = tailorings.exemplar_fixture(args.data)
    except (OSError, GenError, tailorings.GenError, cldr_rules.RuleError) as e:
        print(f"ordinel-gen: {e}", file=sys.stderr)
        return 1

    args.out.mkdir(parents=True, exist_ok=True)
    (args.out / "base.bin").write_bytes(base)
    (args.out / "fold.bin").write_bytes(fold)
    (args.out / "case.bin").write_bytes(case)
    print(describe(args.out / "base.bin", base, base_figures))
    print(describe(args.out / "fold.bin", fold, fold_figures))
    print(describe(args.out / "case.bin", case, case_figures))

    folder = args.out / "tailorings"
    folder.mkdir(exist_ok=True)
    for stale in folder.iterdir():
        if stale.name not in files:
            stale.unlink()
    for name, (text, stats) in files.items():
        (folder / name).write_text(text, encoding="utf-8", newline="\n")
        if args.verbose:
            print(f"{name}: " + ", ".join(f"{k} {v}" for k, v in stats.items()))
    (args.out / "tailoring_files.def").write_text(tailorings.manifest(files), encoding="utf-8")
    print(f"{folder}: {len(files)} files")
    args.exemplars.write_text(exemplars, encoding="utf-8")
    print(f"{args.exemplars}: {exemplars.count(chr(10)) - 5} locales")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
