"""CLDR collation rules: a parser for the ICU rule syntax and a tailoring engine over the root
collation elements.

The engine does not produce real weights: it places every tailored string among the root
elements with rational weights, which is enough to sort a locale's letters, to tell at which
level two of them differ, and to group them into the positions the tailoring files describe.
"""

from fractions import Fraction
import bisect

# Pattern_White_Space: skipped between the tokens of a rule.
PATTERN_WHITE_SPACE = set("\t\n\x0b\x0c\r \x85\u200e\u200f\u2028\u2029")
# Characters with a syntactic role; everything else not blank is text.
SYNTAX = set("&<=/|[]#'\\,;@!")

PRIMARY, SECONDARY, TERTIARY, IDENTICAL = 1, 2, 3, 4
RELATIONS = {"<": PRIMARY, "<<": SECONDARY, "<<<": TERTIARY, "<<<<": IDENTICAL, "=": IDENTICAL}


class RuleError(Exception):
    pass


class Reset:
    def __init__(self, text, before, special):
        self.text = text  # the reset string, or None for a special position
        self.before = before  # 0, or the level of a [before n] reset
        self.special = special  # e.g. "last secondary ignorable"


class Relation:
    def __init__(self, level, text, prefix, extension):
        self.level = level
        self.text = text
        self.prefix = prefix  # context before "|", or ""
        self.extension = extension  # text after "/", or ""


class Rules:
    """The parsed rules: settings in brackets and the reset/relation sequence."""

    def __init__(self):
        self.reorder = []
        self.imports = []
        self.settings = []  # other bracketed settings, as written
        self.items = []


def _unescape(text, i):
    """Reads the backslash escape at text[i]; returns (character, next index)."""
    if i + 1 >= len(text):
        raise RuleError("dangling backslash")
    c = text[i + 1]
    if c == "u":
        return chr(int(text[i + 2:i + 6], 16)), i + 6
    if c == "U":
        return chr(int(text[i + 2:i + 10], 16)), i + 10
    if c == "x" and i + 2 < len(text) and text[i + 2] == "{":
        end = text.index("}", i + 3)
        return chr(int(text[i + 3:end], 16)), end + 1
    if c == "x":
        return chr(int(text[i + 2:i + 4], 16)), i + 4
    return {"n": "\n", "t": "\t", "r": "\r"}.get(c, c), i + 2


class _Parser:
    def __init__(self, text):
        self.text = text
        self.i = 0

    def skip_blank(self):
        t = self.text
        while self.i < len(t):
            c = t[self.i]
            if c in PATTERN_WHITE_SPACE:
                self.i += 1
            elif c == "#":
                while self.i < len(t) and t[self.i] != "\n":
                    self.i += 1
            else:
                break

    def peek(self):
        self.skip_blank()
        return self.text[self.i] if self.i < len(self.text) else ""

    def bracket(self):
        """The text between a "[" at the current position and its matching "]"."""
        t = self.text
        assert t[self.i] == "["
        depth, start = 0, self.i
        while self.i < len(t):
            c = t[self.i]
            if c == "\\":
                self.i += 2
                continue
            if c == "'":
                self.i = t.index("'", self.i + 1) + 1
                continue
            if c == "[":
                depth += 1
            elif c == "]":
                depth -= 1
                if depth == 0:
                    self.i += 1
                    return t[start + 1:self.i - 1].strip()
            self.i += 1
        raise RuleError("unclosed bracket")

    def string(self):
        """A run of text characters, quoted parts and escapes; blanks end it."""
        t = self.text
        self.skip_blank()
        out = []
        while self.i < len(t):
            c = t[self.i]
            if c == "'":
                if t.startswith("''", self.i):
                    out.append("'")
                    self.i += 2
                    continue
                end = self.i + 1
                while True:
                    end = t.index("'", end)
                    if t.startswith("''", end):
                        end += 2
                        continue
                    break
                out.append(t[self.i + 1:end].replace("''", "'"))
                self.i = end + 1
            elif c == "\\":
                ch, self.i = _unescape(t, self.i)
                out.append(ch)
            elif c in PATTERN_WHITE_SPACE or c in SYNTAX:
                break
            else:
                out.append(c)
                self.i += 1
        return "".join(out)


def parse_rules(text):
    rules = Rules()
    p = _Parser(text)
    while True:
        c = p.peek()
        if not c:
            break
        if c == "[":
            setting = p.bracket()
            word, _, rest = setting.partition(" ")
            if word == "reorder":
                rules.reorder = rest.split()
            elif word == "import":
                rules.imports.append(rest.strip())
                rules.items.append(("import", rest.strip()))
            else:
                rules.settings.append(setting)
            continue
        if c == "&":
            p.i += 1
            before, special, text = 0, None, None
            if p.peek() == "[":
                setting = p.bracket()
                if setting.startswith("before "):
                    before = int(setting.split()[1])
                else:
                    special = setting
            if special is None and p.peek() == "[":
                special = p.bracket()
            if special is None:
                text = p.string()
                if not text:
                    raise RuleError(f"empty reset at {p.i}")
            rules.items.append(Reset(text, before, special))
            continue
        if c in "<=":
            op_start = p.i
            while p.i < len(p.text) and p.text[p.i] in "<=":
                p.i += 1
            op = p.text[op_start:p.i]
            starred = p.i < len(p.text) and p.text[p.i] == "*"
            if starred:
                p.i += 1
            if op not in RELATIONS:
                raise RuleError(f"unknown relation {op!r}")
            level = RELATIONS[op]
            text = p.string()
            if starred:
                # Every character is its own relation; "a-d" stands for a range.
                chars, k = [], 0
                while k < len(text):
                    if k + 2 < len(text) and text[k + 1] == "-":
                        chars.extend(chr(x) for x in range(ord(text[k]), ord(text[k + 2]) + 1))
                        k += 3
                    else:
                        chars.append(text[k])
                        k += 1
                while p.peek() == "-":
                    p.i += 1
                    last = p.string()
                    chars.extend(chr(x) for x in range(ord(chars[-1]) + 1, ord(last[0]) + 1))
                    chars.extend(last[1:])
                for ch in chars:
                    rules.items.append(Relation(level, ch, "", ""))
                continue
            prefix = extension = ""
            if p.peek() == "|":
                p.i += 1
                prefix, text = text, p.string()
            if p.peek() == "/":
                p.i += 1
                extension = p.string()
            if not text:
                raise RuleError(f"empty relation at {p.i}")
            rules.items.append(Relation(level, text, prefix, extension))
            continue
        raise RuleError(f"unexpected {c!r} at {p.i}")
    return rules


class RootIndex:
    """The weights in use in the root table, built once and shared by every tailoring."""

    def __init__(self, root):
        self.secondaries = {}  # primary -> set of secondaries
        self.tertiaries = {}  # (primary, secondary) -> set of tertiaries
        for elements in root.values():
            for e in elements:
                p, s, t = split_element(e)
                self.secondaries.setdefault(p, set()).add(s)
                self.tertiaries.setdefault((p, s), set()).add(t)
        self.secondaries.setdefault(Fraction(0), set()).add(Fraction(0))
        self.tertiaries.setdefault((Fraction(0), Fraction(0)), set()).add(Fraction(0))
        self.primaries = sorted(self.secondaries)


def split_element(e):
    return (Fraction(e >> 32), Fraction((e >> 16) & 0xFFFF), Fraction((e >> 8) & 0xFF))


class Tailoring:
    """Root collation elements with tailored strings placed among them.

    An element is a tuple (primary, secondary, tertiary) of rationals; root weights are the
    integers of the 64-bit elements (the tertiary byte with its case bits)."""

    def __init__(self, root, implicit, nfd, index):
        self.root = root  # code point -> tuple of 64-bit elements
        self.implicit = implicit  # code point -> 64-bit element
        # Texts are weighed in canonical decomposition, so that a precomposed letter follows
        # its tailored base letter (the canonical closure of a tailoring).
        self.nfd = nfd
        self.index = index
        self.tailored = {}  # string -> list of elements
        self.by_nfd = {}  # decomposed tailored string -> list of elements
        self.starters = set()  # first code points of the decomposed tailored strings
        self.relation_of = {}  # string -> (level, reset string or None), last rule wins
        self.order = []  # tailored strings in rule order (first occurrence)
        self.resets = []  # the strings the rules place others next to, in rule order
        self.skipped = []  # (reason, text)
        self.max_length = 1
        self.primaries = list(index.primaries)
        self.secondaries = {}  # weights the tailoring adds, as index.secondaries
        self.tertiaries = {}

    def _note(self, element):
        p, s, t = element
        self.secondaries.setdefault(p, set()).add(s)
        self.tertiaries.setdefault((p, s), set()).add(t)

    def _secondaries(self, p):
        return self.index.secondaries.get(p, set()) | self.secondaries.get(p, set())

    def _tertiaries(self, p, s):
        return self.index.tertiaries.get((p, s), set()) | self.tertiaries.get((p, s), set())

    def _add_primary(self, p):
        i = bisect.bisect_left(self.primaries, p)
        if i == len(self.primaries) or self.primaries[i] != p:
            self.primaries.insert(i, p)

    def root_elements(self, cp):
        elements = self.root.get(cp)
        if elements is None:
            elements = (self.implicit(cp),)
        return [split_element(e) for e in elements]

    def root_text_elements(self, text):
        out = []
        for c in text:
            out.extend(self.root_elements(ord(c)))
        return out

    def elements(self, text):
        """The elements of a text: longest tailored match first, else per code point. A later
        rule for a canonically equivalent string replaces an earlier one."""
        # A character is decomposed only where its decomposition starts a tailored string: the
        # root gives some characters weights of their own (й is not и with a breve).
        pieces = []
        for c in text:
            decomposed = self.nfd(c)
            pieces.append(decomposed if decomposed[0] in self.starters else c)
        text = "".join(pieces)
        out, i = [], 0
        while i < len(text):
            for length in range(min(self.max_length, len(text) - i), 0, -1):
                piece = text[i:i + length]
                if piece in self.by_nfd:
                    out.extend(self.by_nfd[piece])
                    i += length
                    break
            else:
                out.extend(self.root_elements(ord(text[i])))
                i += 1
        return out

    # Neighbouring weights -------------------------------------------------------------------

    def _next_primary(self, p):
        i = bisect.bisect_right(self.primaries, p)
        return self.primaries[i] if i < len(self.primaries) else p + 1

    def _previous_primary(self, p):
        i = bisect.bisect_left(self.primaries, p)
        return self.primaries[i - 1] if i > 0 else p - 1

    @staticmethod
    def _above(values, v):
        above = [x for x in values if x > v]
        return min(above) if above else v + 1

    @staticmethod
    def _below(values, v):
        below = [x for x in values if x < v]
        return max(below) if below else v - 1

    def _after(self, element, level):
        p, s, t = element
        if level == PRIMARY:
            return ((p + self._next_primary(p)) / 2, Fraction(0x0500), Fraction(0x05))
        if level == SECONDARY:
            return (p, (s + self._above(self._secondaries(p), s)) / 2, Fraction(0x05))
        return (p, s, (t + self._above(self._tertiaries(p, s), t)) / 2)

    def _before(self, element, level):
        p, s, t = element
        if level == PRIMARY:
            return ((p + self._previous_primary(p)) / 2, Fraction(0x0500), Fraction(0x05))
        if level == SECONDARY:
            return (p, (s + self._below(self._secondaries(p), s)) / 2, Fraction(0x05))
        return (p, s, (t + self._below(self._tertiaries(p, s), t)) / 2)

    def _special(self, name):
        if name in ("first tertiary ignorable", "last tertiary ignorable"):
            return [(Fraction(0), Fraction(0), Fraction(0))]
        if name == "first secondary ignorable":
            return [(Fraction(0), Fraction(0), Fraction(1))]
        if name == "last secondary ignorable":
            return [(Fraction(0), Fraction(0), Fraction(0xFF))]
        if name == "first primary ignorable":
            return [(Fraction(0), Fraction(1), Fraction(0x05))]
        if name == "last primary ignorable":
            return [(Fraction(0), Fraction(0xFFFF), Fraction(0x05))]
        return None

    # Rules ----------------------------------------------------------------------------------

    def apply(self, rules, resolve_import):
        """Applies the reset/relation sequence; imports are resolved to their parsed rules."""
        position = None  # elements of the previous item
        position_text = None
        before = 0
        for item in rules.items:
            if isinstance(item, tuple):
                imported = resolve_import(item[1])
                if imported is None:
                    self.skipped.append(("import", item[1]))
                else:
                    self.apply(imported, resolve_import)
                position = None
                continue
            if isinstance(item, Reset):
                before = item.before
                if item.special is not None:
                    position = self._special(item.special)
                    position_text = None
                    if position is None:
                        self.skipped.append(("reset", item.special))
                else:
                    position = self.elements(item.text)
                    position_text = item.text
                    if item.text not in self.resets:
                        self.resets.append(item.text)
                continue
            if position is None:
                self.skipped.append(("relation", item.text))
                continue
            if item.prefix:
                self.skipped.append(("prefix", item.prefix + "|" + item.text))
                continue
            level = item.level
            if level == IDENTICAL:
                placed = list(position)
            else:
                # The new element replaces the reset's last element that carries a weight at
                # the relation's level.
                k = len(position) - 1
                while k > 0 and position[k][level - 1] == 0:
                    k -= 1
                head = list(position[:k])
                anchor = position[k] if position else (Fraction(0), Fraction(0), Fraction(0))
                if before:
                    element = self._before(anchor, level)
                    before = 0
                else:
                    element = self._after(anchor, level)
                if level == PRIMARY:
                    self._add_primary(element[0])
                self._note(element)
                placed = head + [element]
            # An extension adds to the string's elements but not to the position of the next
            # relation.
            extended = placed + self.elements(item.extension) if item.extension else placed
            if item.text not in self.tailored:
                self.order.append(item.text)
            self.tailored[item.text] = extended
            decomposed = self.nfd(item.text)
            self.by_nfd[decomposed] = extended
            self.starters.add(decomposed[0])
            self.relation_of[item.text] = (level, position_text)
            self.max_length = max(self.max_length, len(decomposed))
            position = placed
            position_text = item.text


def sort_key(elements):
    """Level by level, as the collator compares: non-zero weights of each level in order."""
    return (tuple(e[0] for e in elements if e[0]), tuple(e[1] for e in elements if e[1]),
            tuple(e[2] for e in elements if e[2]))
