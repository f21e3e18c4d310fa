"""The locale registry's tailoring files: 30 bucket files and 70 JSON specs, derived from the
CLDR 48 tailoring rules, the CLDR 48.2 exemplar alphabets and the UCD (README.md gives the
rules of the derivation)."""

import json

import cldr_rules

UNSUPPORTED = "bo dz en-US-POSIX ff-Adlm ja ko lo my th zh".split()
ROOT_ORDER = "de de-AT en en-US ff fr ga id it lb lij ms nl pt st sw xh zh-Hant zu".split()
# Bokmål and Nynorsk collate as Norwegian (æ, ø and å after z), as CLDR and ICU have them.
SHARED = {"bs": "sh.json", "hr": "sh.json", "sr-Latn": "sh.json", "bs-Cyrl": "sr.txt",
          "ssy": "aa.txt", "nb": "no.json", "nn": "no.json"}
BUCKET_FILES = ("aa af am as be bg bn chr el eo es fr-CA gl he ka kn ky mn ne ru "
                "ru-x-icu si sr ta te uk wo").split()
# haw, ln and mk are JSON specs because a bucket file cannot say what their rules do: haw moves
# its vowels in front of every consonant, ln makes ɔ a second-level variant of o, and mk weighs
# й as и with a breve.
JSON_FILES = ("ar az bal bal-Latn blo br ca ceb cs cu cy da dsb ee et fa fa-AF fi fil fo fy gu "
              "ha haw hi hsb hu hy ig is kk kk-Arab kl km kok ku lkt ln lt lv mk ml mr mt no nso "
              "om or pa pl ps ro sa se sgs sh sk sl smn sq sv tk tn to tr ug ur uz vi vo wae yi "
              "yo").split()

DELIBERATE = {"ru"}
APPROXIMATE = set(("af as bn fr-CA kn si ta te uk ar az bal bal-Latn blo br ca cu cy da ee "
                   "fa fa-AF fi fo gu ha hi hu hy kl km kok ku lt ml mr no or pa ps sa se sgs "
                   "smn sq sv to tr ur vi wae yi").split())

# Choices that the release data cannot give; README.md says why.
EXTRA_RULES = {"ru": "&\u0435<\u0451<<<\u0401"}
ALL_CASE_PATTERNS = {"hu"}
# Locales whose rules move letters past ones that the main alphabet omits: the auxiliary letters
# join the alphabet so that the builder keeps them in place (haw puts its vowels before every
# consonant, b and c included; mt puts ż just before z, after the auxiliary y).
WITH_AUXILIARY = {"haw", "mt"}
# Why a file is graded below perfect where its rules alone do not say it.
GRADE_NOTES = {
    # The iterator finds a letter's weight and its digraphs through its case folding, and ſ
    # folds to s: it would take the weight of s and start the digraph sh, where the reference
    # gives it a second-level weight of its own and no contraction.
    "blo": ("letters that take the weight of their case folding and start its digraphs", "ſ"),
}
# Graded perfect against the release data, which has no tailoring for them.
RELEASE_ROOT = {"aa", "vo"}

CLDR_VERSION = "48.2"
UCA_VERSION = "17.0.0"

COMMON_SECONDARY = 0x0500

# The script-specific and post-composition-version exclusions of CompositionExclusions.txt (a
# list frozen by Unicode's stability policy): these never appear in composed text.
COMPOSITION_EXCLUSIONS = set()
for first, last in ((0x0958, 0x095F), (0x09DC, 0x09DD), (0x09DF, 0x09DF), (0x0A33, 0x0A33),
                    (0x0A36, 0x0A36), (0x0A59, 0x0A5B), (0x0A5E, 0x0A5E), (0x0B5C, 0x0B5D),
                    (0x0F43, 0x0F43), (0x0F4D, 0x0F4D), (0x0F52, 0x0F52), (0x0F57, 0x0F57),
                    (0x0F5C, 0x0F5C), (0x0F69, 0x0F69), (0x0F76, 0x0F76), (0x0F78, 0x0F78),
                    (0x0F93, 0x0F93), (0x0F9D, 0x0F9D), (0x0FA2, 0x0FA2), (0x0FA7, 0x0FA7),
                    (0x0FAC, 0x0FAC), (0x0FB9, 0x0FB9), (0xFB1D, 0xFB1D), (0xFB1F, 0xFB1F),
                    (0xFB2A, 0xFB36), (0xFB38, 0xFB3C), (0xFB3E, 0xFB3E), (0xFB40, 0xFB41),
                    (0xFB43, 0xFB44), (0xFB46, 0xFB4E), (0x2ADC, 0x2ADC), (0x1D15E, 0x1D164),
                    (0x1D1BB, 0x1D1C0)):
    COMPOSITION_EXCLUSIONS.update(range(first, last + 1))


def tier_of(code):
    if code in DELIBERATE:
        return "deliberate"
    if code in APPROXIMATE:
        return "approximate"
    return "perfect"


def registry():
    """The 136 (locale, file) entries in byte order of the locale."""
    entries = {code: "!" for code in UNSUPPORTED}
    entries.update({code: "" for code in ROOT_ORDER})
    entries.update(SHARED)
    entries.update({code: code + ".txt" for code in BUCKET_FILES})
    entries.update({code: code + ".json" for code in JSON_FILES})
    return sorted(entries.items(), key=lambda e: e[0].encode())


class GenError(Exception):
    pass


# Inputs ----------------------------------------------------------------------------------------


class Ucd:
    def __init__(self, data, folding, lower_ranges, upper_ranges):
        self.decomposition = {}  # code point -> (base, mark), canonical, two code points
        self.canonical = {}  # code point -> its canonical decomposition, one level
        self.combining = {}  # code point -> canonical combining class, when not 0
        self.category = {}
        self.upper = {}
        path = data / "ucd-17.0.0/UnicodeData.txt"
        with open(path, encoding="utf-8") as f:
            for line in f:
                fields = line.rstrip("\n").split(";")
                cp = int(fields[0], 16)
                self.category[cp] = fields[2]
                if fields[3] != "0":
                    self.combining[cp] = int(fields[3])
                decomposition = fields[5].split()
                if decomposition and not decomposition[0].startswith("<"):
                    self.canonical[cp] = tuple(int(x, 16) for x in decomposition)
                    if len(decomposition) == 2:
                        self.decomposition[cp] = self.canonical[cp]
                if fields[12]:
                    self.upper[cp] = int(fields[12], 16)
        self.fold_map = dict(folding)
        self.lower_ranges = lower_ranges
        self.upper_ranges = upper_ranges
        self.composes = {}  # (starter, next) -> primary composite
        for cp, (first, second) in self.decomposition.items():
            if (cp not in COMPOSITION_EXCLUSIONS and cp not in self.combining
                    and first not in self.combining):
                self.composes[(first, second)] = cp
        # Precomposed letters by the folded form of their base.
        self.composed_on = {}
        for cp, (base, mark) in sorted(self.decomposition.items()):
            if self.category.get(mark, "").startswith("M"):
                self.composed_on.setdefault(self.fold_cp(base), []).append((cp, mark))

    def nfd(self, text):
        """The full canonical decomposition (marks are not reordered)."""
        out = []
        stack = [ord(c) for c in reversed(text)]
        while stack:
            cp = stack.pop()
            if 0xAC00 <= cp <= 0xD7A3 or cp not in self.canonical:
                out.append(chr(cp))
            else:
                stack.extend(reversed(self.canonical[cp]))
        return "".join(out)

    def compose(self, text):
        """The composed form of a decomposed text whose marks follow its first character."""
        out = [ord(c) for c in text]
        i = 0
        while i + 1 < len(out):
            composite = self.composes.get((out[i], out[i + 1]))
            if composite is None:
                i += 1
            else:
                out[i:i + 2] = [composite]
        return "".join(chr(c) for c in out)

    def fold_cp(self, cp):
        return self.fold_map.get(cp, cp)

    def fold(self, text):
        return "".join(chr(self.fold_cp(ord(c))) for c in text)

    def upper_text(self, text):
        return "".join(chr(self.upper.get(ord(c), ord(c))) for c in text)

    @staticmethod
    def _in(ranges, cp):
        lo, hi = 0, len(ranges)
        while lo < hi:
            mid = (lo + hi) // 2
            first, last = ranges[mid]
            if cp < first:
                hi = mid
            elif cp > last:
                lo = mid + 1
            else:
                return True
        return False

    def is_lower(self, cp):
        return self._in(self.lower_ranges, cp)

    def is_upper(self, cp):
        return self._in(self.upper_ranges, cp)


def parse_unicode_set(text):
    """The strings of an exemplar set such as "[a b {ch} \\u200C d-f]", in written order."""
    text = text.strip()
    if not (text.startswith("[") and text.endswith("]")):
        raise GenError(f"not a set: {text[:30]}")
    body, out, i = text[1:-1], [], 0

    def char_at(k):
        if body[k] == "\\":
            return cldr_rules._unescape(body, k)
        return body[k], k + 1

    while i < len(body):
        c = body[i]
        if c.isspace():
            i += 1
            continue
        if c == "{":
            end = body.index("}", i)
            piece, k = [], i + 1
            while k < end:
                ch, k = char_at(k)
                piece.append(ch)
            out.append("".join(piece))
            i = end + 1
            continue
        ch, i = char_at(i)
        if i < len(body) and body[i] == "-" and i + 1 < len(body):
            last, i = char_at(i + 1)
            out.extend(chr(x) for x in range(ord(ch), ord(last) + 1))
        else:
            out.append(ch)
    return out


def read_exemplars(data, code):
    source = {"sh": "sr-Latn", "ru-x-icu": "ru"}.get(code, code)
    path = data / "cldr-48.2-exemplars" / f"{source}.json"
    document = json.loads(path.read_text(encoding="utf-8"))
    characters = next(iter(document["main"].values()))["characters"]
    main = parse_unicode_set(characters["exemplarCharacters"])
    auxiliary = parse_unicode_set(characters.get("auxiliary", "[]"))
    return main, auxiliary


def read_release_rules(data):
    """ICU locale -> (locale whose rules were found, rule text)."""
    table = {}
    with open(data / "cldr-48-collation-rules.tsv", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            text = fields[2] if len(fields) > 2 else ""
            out, i = [], 0
            while i < len(text):
                if text[i] == "\\" and i + 1 < len(text) and text[i + 1] in "nt\\":
                    out.append({"n": "\n", "t": "\t", "\\": "\\"}[text[i + 1]])
                    i += 2
                else:
                    out.append(text[i])
                    i += 1
            table[fields[0]] = (fields[1], "".join(out))
    return table


def rule_source(data, release, code):
    """(description, rule text) of the rules a file is derived from."""
    icu = {"ru-x-icu": "ru"}.get(code, code.replace("-", "_"))
    found, text = release.get(icu, ("root", ""))
    if found != "root":
        source = f"cldr-48-collation-rules.tsv {icu}"
        if found != icu:
            source += f" (rules of {found})"
    else:
        source = f"cldr-48-collation-rules.tsv {icu} (root)"
        extra = data / "cldr-collation-rules-extra" / f"{icu}.rules.txt"
        if extra.exists() and code not in RELEASE_ROOT:
            text = extra.read_text(encoding="utf-8")
            source = f"cldr-collation-rules-extra/{icu}.rules.txt"
    if code in EXTRA_RULES:
        text += EXTRA_RULES[code]
        source += " + " + EXTRA_RULES[code]
    return icu, source, text


# Weights as the C++ builders assign them ------------------------------------------------------


def primary_length(p):
    for length in (4, 3, 2, 1):
        if (p >> (32 - 8 * length)) & 0xFF:
            return length
    return 0


def last_byte(p):
    length = primary_length(p)
    return (p >> (32 - 8 * length)) & 0xFF if length else 0


def choose_anchors(candidates):
    """candidates: (present, primary) per position; a longest strictly rising run."""
    n = len(candidates)
    length, predecessor = [0] * n, [None] * n
    for i, (present, primary) in enumerate(candidates):
        if not present:
            continue
        length[i] = 1
        for j in range(i):
            if candidates[j][0] and candidates[j][1] < primary and length[j] + 1 > length[i]:
                length[i], predecessor[i] = length[j] + 1, j
    kept = [False] * n
    best = max(length, default=0)
    if best == 0:
        return kept
    i = length.index(best)
    while i is not None:
        kept[i] = True
        i = predecessor[i]
    return kept


def check_insertions(kept, primaries, name, first_anchored):
    """Fails where the builders would: the gap bytes and the anchor depth of each insertion.
    Returns the longest run of insertions."""
    first = next((i for i, k in enumerate(kept) if k), None)
    if first is None:
        raise GenError(f"{name}: no anchor")
    if first != 0 and first_anchored:
        raise GenError(f"{name}: the first entry is not an anchor")
    p0 = primaries[first]
    if first and (primary_length(p0) == 4 or last_byte(p0) < 4 or 2 * first + 2 > 255):
        raise GenError(f"{name}: no room before the first anchor")
    run, longest, anchor = 0, first, None
    placed = [extended(p0, -1, 2 * (i + 1) + 2) for i in range(first)]
    for i in range(first, len(kept)):
        if kept[i]:
            anchor, run = primaries[i], 0
            placed.append(anchor)
            continue
        run += 1
        longest = max(longest, run)
        if 2 * run + 2 > 255 or primary_length(anchor) == 4 or last_byte(anchor) == 0xFF:
            raise GenError(f"{name}: no room for entry {i}")
        placed.append(extended(anchor, +1, 2 * run + 2))
    # A fresh weight must stay below the next anchor, which a base primary that extends the
    # anchor before it would break.
    for i in range(1, len(placed)):
        if placed[i] <= placed[i - 1]:
            raise GenError(f"{name}: entry {i} does not sort after entry {i - 1}")
    return longest


def extended(primary, delta, byte):
    shift = 32 - 8 * primary_length(primary)
    return primary + (delta << shift) | (byte << (shift - 8))


# Derivation -----------------------------------------------------------------------------------


class Position:
    """Letters sharing one primary weight under the tailoring, as classes of letters that differ
    only at the third level; the first class holds the position's lowest letter."""

    def __init__(self, primary):
        self.primary = primary
        self.classes = []  # lists of strings, each sorted; classes in secondary order


class Locale:
    def __init__(self, code, gen):
        self.code = code
        self.gen = gen
        self.ucd = gen.ucd
        self.icu, self.source, text = rule_source(gen.data, gen.release, code)
        self.rules = cldr_rules.parse_rules(text)
        self.tailoring = cldr_rules.Tailoring(gen.root, gen.implicit, gen.ucd.nfd, gen.index)
        self.tailoring.apply(self.rules, self._import)
        self.reorder = self.rules.reorder or self._imported_reorder(self.rules)
        self.main, self.auxiliary = read_exemplars(gen.data, code)
        self.notes = {}
        for reason, text in self.tailoring.skipped:
            self.note(f"rules not represented ({reason})", text)
        if code in GRADE_NOTES:
            self.note(*GRADE_NOTES[code])
        for setting in self.rules.settings:
            if setting.startswith("backwards"):
                self.note("settings not represented (secondary weights compare in text order)",
                          f"[{setting}]")

    def _import(self, name):
        found, text = self.gen.release.get(name.replace("-", "_"), ("root", ""))
        if found == "root" or "-u-" in name:
            return None
        return cldr_rules.parse_rules(text)

    def _imported_reorder(self, rules):
        for name in rules.imports:
            imported = self._import(name)
            if imported is not None:
                order = imported.reorder or self._imported_reorder(imported)
                if order:
                    return order
        return []

    def case_first(self):
        for setting in self.rules.settings:
            if setting.startswith("caseFirst"):
                return setting.split()[1]
        return None

    def note(self, topic, text):
        items = self.notes.setdefault(topic, [])
        if text not in items:
            items.append(text)

    def divergences(self):
        return [f"{topic}: " + " ".join(items) for topic, items in self.notes.items()]

    def positions(self, max_length):
        """The positions of the alphabet letters and of the letters the rules tailor."""
        t, nfd = self.tailoring, self.ucd.nfd
        rank = {}
        for s in self.main:
            rank.setdefault(s, (0, len(rank)))
        for s in list(self.main):
            rank.setdefault(self.ucd.upper_text(s), (0, len(rank)))
        if self.code in WITH_AUXILIARY:
            for s in self.auxiliary:
                if len(s) == 1:
                    rank.setdefault(s, (0, len(rank)))
        # The letters the rules place others next to belong to the alphabet, so that the
        # builder can keep them as anchors (br has "ch" after "c" but no "c" of its own).
        for s in t.resets:
            rank.setdefault(s, (0, len(rank)))
        for s in t.order:
            rank.setdefault(s, (1, len(rank)))
        # Canonically equivalent strings are one letter, written composed.
        chosen = {}
        for s, order in rank.items():
            d = nfd(s)
            if d not in chosen or order < chosen[d]:
                chosen[d] = order
        by_primary = {}
        for d, order in chosen.items():
            s = self.ucd.compose(d)
            tailored = self.is_tailored(s)
            if len(s) > max_length:
                if tailored and len(s) > 2:
                    self.note("contractions of more than two code points are not represented",
                              s)
                continue
            if len(s) > 1 and not tailored:
                continue
            key = cldr_rules.sort_key(t.elements(s))
            if order[0] == 1:
                root = cldr_rules.sort_key(t.root_text_elements(s))
                if key[:2] == root[:2]:
                    continue
            if len(key[0]) != 1:
                if tailored and len(key[0]) > 1:
                    self.note("letters that weigh as more than one primary are not represented",
                              s)
                continue
            by_primary.setdefault(key[0], []).append((key, order, s))
        positions = []
        for primary in sorted(by_primary):
            members = sorted(by_primary[primary])
            position = Position(primary)
            secondary = None
            for key, _, s in members:
                if key[1] != secondary:
                    position.classes.append([])
                    secondary = key[1]
                position.classes[-1].append(s)
            positions.append(position)
        return positions

    def is_tailored(self, s):
        return s in self.tailoring.tailored or self.ucd.nfd(s) in self.tailoring.by_nfd

    def identical(self, a, b):
        t = self.tailoring
        return cldr_rules.sort_key(t.elements(a)) == cldr_rules.sort_key(t.elements(b))


def base_elements(gen, cp):
    return gen.root.get(cp)


def single_anchor(gen, text):
    """The base element of a one-code-point letter with exactly one element of non-zero primary."""
    if len(text) != 1:
        return None
    elements = base_elements(gen, ord(text))
    if elements is None or len(elements) != 1 or elements[0] >> 32 == 0:
        return None
    return elements[0]


def bucket_anchor(gen, members):
    """The primary a bucket keeps, as the applier chooses it, or None."""
    recorded, primary = [], None
    for cp in members:
        elements = base_elements(gen, cp)
        if not elements or any(e >> 32 for e in elements[1:]):
            return None
        recorded.append(elements[0] >> 32)
        if primary is None and len(elements) == 1:
            primary = elements[0] >> 32
    if not primary or any(p != primary for p in recorded):
        return None
    return primary


def write_bucket_file(locale, aliases):
    gen, ucd = locale.gen, locale.ucd
    buckets = []
    for position in locale.positions(1):
        members = [ord(s) for s in position.classes[0]]
        by_fold = {}
        for cp in members:
            by_fold.setdefault(ucd.fold_cp(cp), []).append(cp)
        alone = [cp for cp in members if len(by_fold[ucd.fold_cp(cp)]) == 1]
        paired = []
        for cp in members:
            group = by_fold[ucd.fold_cp(cp)]
            if len(group) > 1 and cp == group[0]:
                paired.extend(sorted(group, key=lambda c: (ucd.is_lower(c), c)))
        buckets.append(alone + paired)
        for dropped in position.classes[1:]:
            for s in dropped:
                if locale.is_tailored(s) and s == dropped[0]:
                    locale.note("second-level variants keep their root weight", s)
    primaries = [bucket_anchor(gen, b) for b in buckets]
    kept = choose_anchors([(p is not None, p or 0) for p in primaries])
    longest = check_insertions(kept, primaries, locale.code, True)
    if longest > 4:
        raise GenError(f"{locale.code}: {longest} insertions in a row")

    lines = [f"#! locale {locale.code}"]
    if aliases:
        lines.append("#! aliases " + " ".join(aliases))
    lines.append(f"#! tier {tier_of(locale.code)}")
    if locale.reorder:
        lines.append("#! reorder " + " ".join(locale.reorder))
    lines += [
        f"#! cldr {CLDR_VERSION}",
        f"#! gen cldr {CLDR_VERSION} | uca {UCA_VERSION} | ordinel-gen {gen.version} | "
        f"pins {gen.pin}",
        "#",
        f"# Generated by ordinel-gen from {locale.icu}. One bucket per line;",
        "# codepoints on a line share a primary position, uppercase",
        "# first. Do not edit by hand.",
    ]
    lines += ["".join(chr(cp) for cp in bucket) for bucket in buckets]
    stats = {"buckets": len(buckets), "anchors": sum(kept)}
    return "\n".join(lines) + "\n", stats


class JsonSpec:
    def __init__(self, locale, aliases):
        self.locale = locale
        self.gen = locale.gen
        self.ucd = locale.ucd
        self.aliases = aliases
        self.alphabet = []  # groups of strings
        self.variants = {}  # alphabet string -> strings of its third-level class
        self.digraphs = []
        self.precomposed = {}
        self.equivalents = {}
        self.derived = {}
        self.decompositions = {}

    def case_pattern(self, text):
        first, second = (self.ucd.is_lower(ord(c)) for c in text)
        return ("l" if first else "U") + ("l" if second else "U")

    def build(self):
        locale = self.locale
        for position in locale.positions(2):
            group = []
            for number, cls in enumerate(position.classes):
                head = cls[0]
                if number > 0 and not any(locale.is_tailored(s) for s in cls):
                    continue
                group.append(head)
                self.variants[head] = cls[1:]
            self.alphabet.append(group)
        self._choose_digraphs()
        self._simulate()
        self._borrowers()
        self._derived()
        self._suppressed_contractions()
        self._decompositions()

    def _choose_digraphs(self):
        locale, ucd = self.locale, self.ucd
        found = []
        for group in self.alphabet:
            for s in group:
                if len(s) != 2:
                    continue
                patterns = {self.case_pattern(s)}
                for v in self.variants[s]:
                    if len(v) == 2 and ucd.fold(v) == ucd.fold(s):
                        patterns.add(self.case_pattern(v))
                if locale.code in ALL_CASE_PATTERNS:
                    patterns = {"ll", "lU", "Ul", "UU"}
                found.append((s, patterns))
        # Overlapping digraphs are refused by the builder; the later ones in the alphabet win.
        kept = []
        for s, patterns in reversed(found):
            firsts = {k[0] for k, _ in kept} | {s[0]}
            seconds = {k[1] for k, _ in kept} | {s[1]}
            if s[0] in seconds or s[1] in firsts:
                locale.note("digraphs left out because a letter would both start and end one", s)
                continue
            kept.append((s, patterns))
        kept.reverse()
        keep = {s for s, _ in kept}
        for s, _ in found:
            if s not in keep:
                for group in self.alphabet:
                    if s in group:
                        group.remove(s)
        self.alphabet = [g for g in self.alphabet if g]
        order = ["ll", "lU", "Ul", "UU"]
        for s, patterns in kept:
            if locale.code in ALL_CASE_PATTERNS:
                locale.note("digraphs that apply in all four case combinations", s)
            text = "|".join(p for p in order if p in patterns)
            self.digraphs.append([s[0], s[1]] + ([] if text == "ll|Ul|UU" else [text]))

    def _simulate(self):
        """Which entries keep their base weight, and which strings the tailoring changes."""
        gen = self.gen
        anchors = [single_anchor(gen, g[0]) for g in self.alphabet]
        kept = choose_anchors([(a is not None, (a or 0) >> 32) for a in anchors])
        check_insertions(kept, [(a or 0) >> 32 for a in anchors], self.locale.code, False)
        self.kept_heads = {g[0] for g, k in zip(self.alphabet, kept) if k}
        for g, a, k in zip(self.alphabet, anchors, kept):
            if len(g) > 1:
                secondary = ((a >> 16) & 0xFFFF) if k else COMMON_SECONDARY
                if secondary & 0xFF or secondary >> 8 in (0, 0xFF) or len(g) > 127:
                    raise GenError(f"{self.locale.code}: no room for the tie group {g}")
        self.singles = {s for g in self.alphabet for s in g if len(s) == 1}
        self.strings = {s for g in self.alphabet for s in g}

    def changed(self, s):
        return s not in self.kept_heads

    def root_levels(self, text):
        elements = []
        for c in text:
            found = base_elements(self.gen, ord(c))
            elements.extend(found if found is not None else (self.gen.implicit(ord(c)),))
        return (tuple(e >> 32 for e in elements if e >> 32),
                tuple((e >> 16) & 0xFFFF for e in elements if (e >> 16) & 0xFFFF))

    def _borrowers(self):
        """Letters of an entry's third-level class that need weights of their own."""
        ucd, locale = self.ucd, self.locale
        for group in self.alphabet:
            for s in group:
                for v in self.variants[s]:
                    if len(v) != 1:
                        if ucd.fold(v) != ucd.fold(s):
                            locale.note("third-level variants of more than one code point are "
                                        "not represented", v)
                        continue
                    folded = ucd.fold(v)
                    if folded == s:
                        continue
                    if folded in self.singles and locale.identical(folded, s) or (
                            folded in self.equivalents.get(s, [])):
                        continue
                    if not self.changed(s) and self.root_levels(v) == self.root_levels(s):
                        continue
                    if locale.identical(v, s) and len(s) == 1:
                        self.equivalents.setdefault(s, []).append(v)
                    else:
                        self.precomposed.setdefault(s, []).append(v)
        for table in (self.precomposed, self.equivalents):
            for key in table:
                table[key].sort()
        self.borrowed = {v for table in (self.precomposed, self.equivalents)
                         for values in table.values() for v in values}

    def _usable_mark(self, mark):
        elements = base_elements(self.gen, mark)
        return bool(elements) and elements[0] >> 32 == 0 and (elements[0] >> 16) & 0xFFFF != 0

    def _derived(self):
        taken = self.singles | self.borrowed | set(self.locale.tailoring.tailored)
        for group in self.alphabet:
            for s in group:
                if len(s) != 1 or not self.changed(s):
                    continue
                for cp, mark in self.ucd.composed_on.get(ord(s), ()):
                    letter = chr(cp)
                    if letter in taken or letter in self.derived or not self._usable_mark(mark):
                        continue
                    self.derived[letter] = [s, chr(mark)]
        self.derived = dict(sorted(self.derived.items()))

    def _suppressed_contractions(self):
        """Letters that the root weighs as contractions of a letter and a mark (й), where the
        rules suppress the contractions of that letter: they weigh as the letter with the mark."""
        suppressed = set()
        for setting in self.locale.rules.settings:
            if setting.startswith("suppressContractions "):
                suppressed.update(ord(c) for c in parse_unicode_set(setting.split(" ", 1)[1])
                                  for c in c)
        ucd = self.ucd
        for cp, (base, mark) in sorted(ucd.decomposition.items()):
            if base not in suppressed or not self._usable_mark(mark):
                continue
            if self.root_levels(chr(cp)) == self.root_levels(chr(base) + chr(mark)):
                continue
            letter = chr(ucd.fold_cp(cp))
            if chr(ucd.fold_cp(base)) not in self.singles or letter in self.derived:
                continue
            self.derived[letter] = [chr(ucd.fold_cp(base)), chr(mark)]
        self.derived = dict(sorted(self.derived.items()))

    def _decompositions(self):
        # Only the second letter of a digraph: the reference collation matches a contraction
        # through a letter that decomposes into its last letter and a mark (the mark follows the
        # contraction), but not through one that decomposes into its first letter, where the
        # mark stands between the two.
        letters = []
        for first, second, *_ in self.digraphs:
            if second not in letters:
                letters.append(second)
        taken = self.singles | self.borrowed | set(self.derived) | set(
            self.locale.tailoring.tailored)
        exemplars = [s for s in self.locale.main + self.locale.auxiliary if len(s) == 1]
        for c in letters:
            for x in sorted(exemplars):
                decomposition = self.ucd.decomposition.get(ord(x))
                if decomposition is None or self.ucd.fold_cp(decomposition[0]) != ord(c):
                    continue
                if x in taken or x in self.decompositions or not self._usable_mark(
                        decomposition[1]):
                    continue
                self.decompositions[x] = [c, chr(decomposition[1])]

    def document(self):
        locale = self.locale
        doc = {"locale": locale.code}
        if self.aliases:
            doc["aliases"] = self.aliases
        doc["tier"] = tier_of(locale.code)
        doc["alphabet"] = [g[0] if len(g) == 1 else g for g in self.alphabet]
        for name in ("digraphs", "precomposed", "equivalents", "derived", "decompositions"):
            value = getattr(self, name)
            if value:
                doc[name] = value
        if locale.reorder:
            doc["reorder"] = locale.reorder
        if locale.case_first():
            doc["caseFirst"] = locale.case_first()
        doc["divergences"] = locale.divergences()
        doc["provenance"] = {
            "generator": "ordinel-gen",
            "version": self.gen.version,
            "cldr": CLDR_VERSION,
            "uca": UCA_VERSION,
            "source": locale.source,
            "data": self.gen.pin,
        }
        return doc


# JSON text ------------------------------------------------------------------------------------


# General categories of the UCD, for the characters written as escapes.
CATEGORY = {}


def _escaped(c):
    cp = ord(c)
    if c == '"':
        return '\\"'
    if c == "\\":
        return "\\\\"
    category = CATEGORY.get(cp, "Cn")
    if cp < 0x20 or category[0] in "MCZ" and c != " ":
        if cp > 0xFFFF:
            cp -= 0x10000
            return f"\\u{0xD800 + (cp >> 10):04X}\\u{0xDC00 + (cp & 0x3FF):04X}"
        return f"\\u{cp:04X}"
    return c


def json_string(text):
    return '"' + "".join(_escaped(c) for c in text) + '"'


def _inline(value):
    if isinstance(value, str):
        return json_string(value)
    if isinstance(value, list):
        return "[" + ", ".join(_inline(v) for v in value) + "]"
    if isinstance(value, dict):
        return "{" + ", ".join(f"{json_string(k)}: {_inline(v)}" for k, v in value.items()) + "}"
    return json.dumps(value)


def json_text(doc):
    """One member per line; lists of entries and objects one entry per line."""
    lines = ["{"]
    members = list(doc.items())
    for n, (key, value) in enumerate(members):
        comma = "," if n + 1 < len(members) else ""
        long_list = isinstance(value, list) and key in (
            "alphabet", "digraphs", "divergences") and value
        if long_list:
            lines.append(f"  {json_string(key)}: [")
            for k, item in enumerate(value):
                lines.append(f"    {_inline(item)}" + ("," if k + 1 < len(value) else ""))
            lines.append("  ]" + comma)
        elif isinstance(value, dict) and value:
            lines.append(f"  {json_string(key)}: {{")
            items = list(value.items())
            for k, (name, item) in enumerate(items):
                lines.append(f"    {json_string(name)}: {_inline(item)}" +
                             ("," if k + 1 < len(items) else ""))
            lines.append("  }" + comma)
        else:
            lines.append(f"  {json_string(key)}: {_inline(value)}{comma}")
    lines.append("}")
    return "\n".join(lines) + "\n"


# Driver ---------------------------------------------------------------------------------------


class Generator:
    def __init__(self, data, root, implicit, ucd, version, pin):
        self.data = data
        self.root = root
        self.implicit = implicit
        self.ucd = ucd
        self.version = version
        self.pin = pin
        self.release = read_release_rules(data)
        self.index = cldr_rules.RootIndex(root)
        CATEGORY.update(ucd.category)


def generate(gen):
    """File name -> (text, statistics), for the 100 files of the registry."""
    entries = registry()
    aliases = {}
    for code, file in entries:
        if file not in ("", "!") and file.rsplit(".", 1)[0] != code:
            aliases.setdefault(file, []).append(code)
    files = {}
    for code in BUCKET_FILES:
        name = code + ".txt"
        files[name] = write_bucket_file(Locale(code, gen), aliases.get(name, []))
    for code in JSON_FILES:
        name = code + ".json"
        spec = JsonSpec(Locale(code, gen), aliases.get(name, []))
        spec.build()
        doc = spec.document()
        text = json_text(doc)
        if json.loads(text) != doc:
            raise GenError(f"{name}: the JSON text does not read back")
        stats = {"alphabet": len(spec.alphabet), "tie groups": sum(len(g) > 1
                                                                   for g in spec.alphabet)}
        for member in ("digraphs", "precomposed", "equivalents", "derived", "decompositions"):
            stats[member] = len(getattr(spec, member))
        stats["reorder"] = len(spec.locale.reorder)
        files[name] = (text, stats)
    named = {file for _, file in entries if file not in ("", "!")}
    if named != set(files):
        raise GenError("the registry and the generated files disagree")
    return dict(sorted(files.items())), entries


def exemplar_fixture(data):
    """The exemplar alphabets (main and auxiliary) of every supported registry code, as JSON text:
    the ICU comparison test draws its random texts from them. en-US takes en's, sh sr-Latn's,
    ru-x-icu ru's; other codes without a file of their own take their shortened code's."""
    folder = data / "cldr-48.2-exemplars"
    lines = []
    for code, file in registry():
        if file == "!":
            continue
        source = {"sh": "sr-Latn", "ru-x-icu": "ru"}.get(code, code)
        while not (folder / f"{source}.json").exists():
            if "-" not in source:
                raise GenError(f"{code}: no exemplar characters")
            source = source.rsplit("-", 1)[0]
        document = json.loads((folder / f"{source}.json").read_text(encoding="utf-8"))
        characters = next(iter(document["main"].values()))["characters"]
        entry = {"main": parse_unicode_set(characters["exemplarCharacters"]),
                 "auxiliary": parse_unicode_set(characters.get("auxiliary", "[]"))}
        lines.append(f"    {json.dumps(code)}: {json.dumps(entry, ensure_ascii=False)}")
    return ("{\n" + f'  "cldr": "{CLDR_VERSION}",\n  "locales": {{\n' + ",\n".join(lines) +
            "\n  }\n}\n")


def manifest(files):
    """The X-macro list of the embedded tailoring files, in name order."""
    lines = ["// Generated by ordinel-gen: the embedded tailoring files, in name order.",
             "// KIV_ORDINEL_TAILORING(symbol suffix, file name)"]
    for name in files:
        symbol = name.replace("-", "_").replace(".", "_")
        lines.append(f'KIV_ORDINEL_TAILORING({symbol}, "{name}")')
    return "\n".join(lines) + "\n"
