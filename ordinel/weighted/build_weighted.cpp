/*
 * Works out collation elements for the letters of one tailoring spec and packs them with its
 * digraph and decomposition tables. One Builder holds the shared state: the alphabet fills
 * singles_ and pairs_, with borrowed letters added entry by entry, and derived letters and
 * digraphs then look up what is already there. Digraph starts need both collected tables, and
 * reordering comes last, over everything gathered. The first step that fails ends the build, so
 * the caller gets no partial result.
 */
#include "ordinel/weighted/build_weighted.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "ordinel/base/reorder_table.hpp"
#include "ordinel/collator/debug_text.hpp"
#include "ordinel/fold/letter_case.hpp"
#include "ordinel/ordered/choose_anchors.hpp"
#include "ordinel/ordered/primary_bytes.hpp"
#include "platform/expected/propagate.hpp"
#include "platform/unicode/utf8.hpp"

namespace ordinel {

namespace {

// Tertiary bytes of precomposed letters, by their case.
constexpr std::uint8_t kUpperBorrowedTertiary = 0x87;
constexpr std::uint8_t kLowerBorrowedTertiary = 0x07;
constexpr std::uint8_t kUncasedBorrowedTertiary = 0x47;
// A tie group's member k gets the secondary [s1 + 1, 2k + 2]; k stops at 126.
constexpr std::size_t kMaxTieMembers = 126;

std::unexpected<TailoringError> malformed(std::string text) {
  return std::unexpected(TailoringError{TailoringError::Malformed{std::move(text)}});
}

std::unexpected<TailoringError> failure(TailoringError::Variant error) {
  return std::unexpected(TailoringError{std::move(error)});
}

// The first code point fills the high 32 bits, so order counts: c then h gives 0x0000006300000068,
// h then c a different key.
std::uint64_t pair_key(char32_t first, char32_t second) {
  return (std::uint64_t{first} << 32) | second;
}

std::string quoted_text(std::string_view text) {
  std::string out;
  append_debug_string(out, text);
  return out;
}

std::string quoted_char(char32_t c) {
  std::string out;
  append_debug_char(out, c);
  return out;
}

std::optional<CollationElement> first_base_element(const BaseTable& base, char32_t cp) {
  const std::optional<BaseElements> elements = base_lookup(base, cp);
  if (!elements || elements->empty()) return std::nullopt;
  return (*elements)[0];
}

// The tertiary byte of a letter's first code point in the base table, 0x05 when it has none.
std::uint8_t own_tertiary(const BaseTable& base, std::u32string_view letter) {
  if (letter.empty()) return kCommonTertiary;
  const std::optional<CollationElement> first = first_base_element(base, letter.front());
  // Only the first letter of a two-letter string decides, and an element whose tertiary byte is
  // zero counts like a missing one.
  const std::uint8_t tertiary = first ? tertiary_byte(*first) : 0;
  return tertiary != 0 ? tertiary : kCommonTertiary;
}

// The three bytes share their low six bits and differ in the top two; as plain numbers they rise
// from lower (0x07) over uncased (0x47) to upper (0x87).
std::uint8_t borrowed_tertiary(char32_t c) {
  if (is_upper_case(c)) return kUpperBorrowedTertiary;
  if (is_lower_case(c)) return kLowerBorrowedTertiary;
  return kUncasedBorrowedTertiary;
}

CollationElement remapped(CollationElement e, const ReorderTable& table) {
  // An element without a primary has no lead byte to move, and mapping its zero byte could give it
  // one.
  if (primary_weight(e) == 0) return e;
  const auto lead = static_cast<std::uint8_t>(e >> 56);
  return clear_reserved_bits((e & ~(CollationElement{0xFF} << 56)) |
                             (CollationElement{table[lead]} << 56));
}

// Good for one build() call, because build() moves singles_ and result_ out. The spec and both
// tables are held by reference and must outlive the builder.
class Builder {
 public:
  Builder(const TailoringSpec& spec, const BaseTable& base, const FoldTable& fold)
      : spec_(spec), base_(base), fold_(fold) {}

  std::expected<CollatorTables::Weighted, TailoringError> build();

 private:
  std::expected<void, TailoringError> check_digraphs() const;
  std::expected<void, TailoringError> place_alphabet();
  std::expected<void, TailoringError> place_entry(std::size_t i, CollationElement element);
  std::expected<void, TailoringError> place_string(const std::string& text,
                                                   CollationElement element);
  void lend_precomposed(const std::vector<std::string>& strings);
  std::expected<void, TailoringError> lend_equivalents(const std::vector<std::string>& strings);
  std::expected<void, TailoringError> place_derived();
  std::expected<void, TailoringError> collect_digraphs();
  std::expected<void, TailoringError> collect_decompositions();
  void collect_digraph_starts();
  void remap(const ReorderTable& table);

  // The single code point of a text, when it has exactly one.
  static std::optional<char32_t> single(std::string_view text) {
    const std::u32string cps = platform::unicode::decode_utf8_lossy(text);
    return cps.size() == 1 ? std::optional<char32_t>(cps.front()) : std::nullopt;
  }

  const TailoringSpec& spec_;
  const BaseTable& base_;
  const FoldTable& fold_;
  // Alphabet strings overwrite an entry here; borrowed and derived letters only fill a gap.
  std::unordered_map<char32_t, CollationElement> singles_;
  // Needed only while building: a pair reaches the result through a digraph that names it or
  // through precomposed letters that borrow from it.
  std::unordered_map<std::uint64_t, CollationElement> pairs_;
  CollatorTables::Weighted result_;
};

std::expected<CollatorTables::Weighted, TailoringError> Builder::build() {
  KIV_TRY_VOID(check_digraphs());
  std::optional<ReorderTable> reorder;
  // Built before the alphabet is placed so that a reorder error is reported ahead of alphabet
  // errors, but applied only at the end.
  if (!spec_.reorder.empty()) {
    ReorderTable table = KIV_TRY(build_reorder_table(base_, spec_.reorder));
    reorder = table;
  }
  KIV_TRY_VOID(place_alphabet());
  KIV_TRY_VOID(place_derived());
  KIV_TRY_VOID(collect_digraphs());
  KIV_TRY_VOID(collect_decompositions());
  collect_digraph_starts();
  // Anchors, gaps and borrowed weights are worked out in base-table order, so lead bytes may move
  // only once nothing more is derived from them. An earlier remap would mix moved and unmoved
  // primaries.
  if (reorder) remap(*reorder);
  result_.tailoring.weights = std::move(singles_);
  result_.tailoring.reorder = reorder;
  return std::move(result_);
}

// With digraphs a+b and b+c the text abc could be split two ways, so no letter may both start one
// digraph and end another. Each digraph is also compared with itself, which refuses a doubled
// letter such as l+l.
std::expected<void, TailoringError> Builder::check_digraphs() const {
  for (const DigraphSpec& digraph : spec_.digraphs) {
    for (const DigraphSpec& other : spec_.digraphs) {
      if (digraph.first == other.second) {
        return failure(TailoringError::AmbiguousDigraphs{digraph.first});
      }
    }
  }
  return {};
}

std::expected<void, TailoringError> Builder::place_alphabet() {
  const std::size_t count = spec_.alphabet.size();
  std::vector<std::optional<CollationElement>> anchors(count);
  std::vector<AnchorCandidate> candidates(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Taking front() relies on every entry having at least one string; the JSON reader refuses
    // empty tie groups.
    const std::optional<char32_t> head = single(spec_.alphabet[i].front());
    if (!head) continue;
    const std::optional<BaseElements> elements = base_lookup(base_, *head);
    // An expansion has several elements and an ignorable has no primary, so neither can serve as
    // an anchor. The candidate keeps its default value and the entry gets a fresh primary below.
    if (!elements || elements->size() != 1 || primary_weight((*elements)[0]) == 0) continue;
    anchors[i] = clear_reserved_bits((*elements)[0]);
    candidates[i] = {true, primary_weight(*anchors[i])};
  }
  // For the base order a < b < c and the alphabet b, a, c, a longest rising chain holds two
  // letters, so one of a and b is inserted afresh.
  const std::vector<bool> kept = choose_anchors(candidates);
  std::optional<std::uint32_t> first_kept;
  for (std::size_t i = 0; i < count && !first_kept; ++i) {
    if (kept[i]) first_kept = candidates[i].primary;
  }

  std::optional<std::uint32_t> anchor;
  std::uint32_t run = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // anchors[i] is read without a test, so choose_anchors must keep only entries whose candidate
    // was filled in above.
    if (kept[i]) {
      anchor = candidates[i].primary;
      run = 0;
      if (auto placed = place_entry(i, *anchors[i]); !placed) return placed;
      continue;
    }
    ++run;
    // The run counts inserted entries since the latest anchor: the first gets gap byte 4, the
    // second 6, the 126th 254. A 127th would need 256, which no longer fits a byte.
    const std::uint32_t gap = 2 * run + 2;
    std::uint32_t primary = 0;
    if (anchor) {
      if (gap > 0xFF) return failure(TailoringError::PrimaryGapExhausted{run});
      // A four-byte anchor has no room for the gap byte, and a last byte of 0xFF cannot be stepped
      // up.
      if (primary_length(*anchor) == 4 || primary_last_byte(*anchor) == 0xFF) {
        return failure(TailoringError::AnchorTooDeep{i});
      }
      primary = primary_extended(*anchor, +1, static_cast<std::uint8_t>(gap));
    } else {
      if (!first_kept) return failure(TailoringError::UnanchoredInsertion{});
      if (gap > 0xFF) return failure(TailoringError::PrimaryGapExhausted{run});
      if (primary_length(*first_kept) == 4 || primary_last_byte(*first_kept) < 4) {
        return failure(TailoringError::AnchorTooDeep{i});
      }
      // The gap still grows with the run, so three entries ahead of the first anchor get the bytes
      // 4, 6 and 8 and rise among themselves.
      primary = primary_extended(*first_kept, -1, static_cast<std::uint8_t>(gap));
    }
    const std::u32string head = platform::unicode::decode_utf8_lossy(spec_.alphabet[i].front());
    const CollationElement element =
        make_element(primary, kCommonSecondary, own_tertiary(base_, head));
    if (auto placed = place_entry(i, element); !placed) return placed;
  }
  return {};
}

std::expected<void, TailoringError> Builder::place_entry(std::size_t i, CollationElement element) {
  const std::vector<std::string>& strings = spec_.alphabet[i];
  if (auto placed = place_string(strings.front(), element); !placed) return placed;
  if (strings.size() > 1) {
    const std::uint16_t secondary = secondary_weight(element);
    const unsigned high = secondary >> 8;
    // Members take the high byte plus one and fill the low byte, so the high byte must leave room
    // above it and the low byte must be unused.
    if ((secondary & 0xFF) != 0 || high == 0 || high == 0xFF) {
      return failure(TailoringError::SecondaryGapExhausted{secondary});
    }
    for (std::size_t k = 1; k < strings.size(); ++k) {
      if (k > kMaxTieMembers) return failure(TailoringError::SecondaryGapExhausted{secondary});
      // With a head secondary of 0x0500, member 1 gets 0x0604, member 2 gets 0x0606 and member 126
      // gets 0x06FE. Member 127 would spill into the high byte.
      const auto member_secondary = static_cast<std::uint16_t>(((high + 1) << 8) | (2 * k + 2));
      const std::u32string member = platform::unicode::decode_utf8_lossy(strings[k]);
      const CollationElement member_element =
          make_element(primary_weight(element), member_secondary, own_tertiary(base_, member));
      if (auto placed = place_string(strings[k], member_element); !placed) return placed;
    }
  }
  // Lending must follow the placing of all members, because lend_precomposed reads their weights
  // with at(), which throws for a missing key.
  lend_precomposed(strings);
  return lend_equivalents(strings);
}

std::expected<void, TailoringError> Builder::place_string(const std::string& text,
                                                          CollationElement element) {
  const std::u32string cps = platform::unicode::decode_utf8_lossy(text);
  if (cps.size() == 1) {
    // Overwriting lets a letter's own place in the alphabet win over a weight that an earlier
    // entry lent it. If a string is listed twice, the later entry wins.
    singles_.insert_or_assign(cps[0], element);
  } else if (cps.size() == 2) {
    pairs_.insert_or_assign(pair_key(cps[0], cps[1]), element);
  } else {
    return malformed("alphabet entry " + quoted_text(text) + " has more than two codepoints");
  }
  return {};
}

void Builder::lend_precomposed(const std::vector<std::string>& strings) {
  for (const BorrowedWeights& entry : spec_.precomposed) {
    if (std::ranges::find(strings, entry.key) == strings.end()) continue;
    // The key is one of the strings just placed, so it has one or two code points.
    const std::u32string key = platform::unicode::decode_utf8_lossy(entry.key);
    const CollationElement target =
        key.size() == 2 ? pairs_.at(pair_key(key[0], key[1])) : singles_.at(key[0]);
    // Primary and secondary come from the key, the tertiary from the letter's own case: a small
    // letter borrowing from a pair gets the pair's primary and secondary with 0x07.
    for (const char32_t c : entry.letters) {
      singles_.try_emplace(
          c, make_element(primary_weight(target), secondary_weight(target), borrowed_tertiary(c)));
    }
  }
}

// Equivalents take over the whole element, tertiary included, and a matching key of two code
// points is an error. A letter listed under the same entry as both precomposed and equivalent
// keeps the precomposed weight, which was lent first.
std::expected<void, TailoringError> Builder::lend_equivalents(
    const std::vector<std::string>& strings) {
  for (const BorrowedWeights& entry : spec_.equivalents) {
    if (std::ranges::find(strings, entry.key) == strings.end()) continue;
    const std::optional<char32_t> key = single(entry.key);
    const auto found = key ? singles_.find(*key) : singles_.end();
    if (found == singles_.end()) {
      return malformed("equivalents key " + quoted_text(entry.key) +
                       " is not a single-codepoint alphabet member");
    }
    // Copied because the insertions below may rehash the map and invalidate the iterator.
    const CollationElement element = found->second;
    for (const char32_t c : entry.letters) singles_.try_emplace(c, element);
  }
  return {};
}

// A letter derived from a and an acute mark gets the tailored primary of a, the base-table
// secondary of the mark and its own tertiary. The base is looked up in singles_, so it may itself
// be a borrowed letter or one derived earlier in the list.
std::expected<void, TailoringError> Builder::place_derived() {
  for (const DerivedSpec& derived : spec_.derived) {
    const std::optional<char32_t> base_letter = single(derived.base);
    const auto found = base_letter ? singles_.find(*base_letter) : singles_.end();
    if (found == singles_.end()) {
      return malformed("derived member " + quoted_text(derived.base) +
                       " is not a single-codepoint alphabet member");
    }
    const std::optional<CollationElement> mark = first_base_element(base_, derived.mark);
    if (!mark || secondary_weight(*mark) == 0) {
      return malformed("derived mark " + quoted_char(derived.mark) + " has no base secondary");
    }
    const CollationElement element =
        make_element(primary_weight(found->second), secondary_weight(*mark),
                     own_tertiary(base_, std::u32string_view(&derived.letter, 1)));
    singles_.try_emplace(derived.letter, element);
  }
  return {};
}

std::expected<void, TailoringError> Builder::collect_digraphs() {
  for (const DigraphSpec& digraph : spec_.digraphs) {
    // The alphabet must hold the same two code points in the same order and case. The result gets
    // a copy of the element, which remap() updates later.
    const auto found = pairs_.find(pair_key(digraph.first, digraph.second));
    if (found == pairs_.end()) {
      std::string text = "digraph [";
      platform::unicode::append_utf8(text, digraph.first);
      text += ", ";
      platform::unicode::append_utf8(text, digraph.second);
      text += "] has no matching alphabet entry";
      return malformed(std::move(text));
    }
    result_.digraphs.push_back({found->second, digraph.first, digraph.second, digraph.case_mask});
  }
  return {};
}

std::expected<void, TailoringError> Builder::collect_decompositions() {
  std::vector<Decomposition>& out = result_.decompositions;
  for (const DecompositionSpec& decomposition : spec_.decompositions) {
    const std::optional<CollationElement> mark = first_base_element(base_, decomposition.mark);
    if (!mark || secondary_weight(*mark) == 0) {
      return malformed("decomposition mark " + quoted_char(decomposition.mark) +
                       " has no base secondary");
    }
    out.push_back({clear_reserved_bits(*mark), fold_code_point(fold_, decomposition.letter),
                   fold_code_point(fold_, decomposition.base)});
  }
  // Letters that fold alike, such as a capital and its small form, give equal keys. The stable
  // sort keeps them adjacent and in spec order, so unique keeps the one listed first.
  std::ranges::stable_sort(out, {}, &Decomposition::key);
  const auto repeated = std::ranges::unique(out, {}, &Decomposition::key);
  out.erase(repeated.begin(), repeated.end());
  return {};
}

void Builder::collect_digraph_starts() {
  std::vector<char32_t>& starts = result_.digraph_starts;
  for (const Digraph& digraph : result_.digraphs) starts.push_back(digraph.first);
  for (const Decomposition& decomposition : result_.decompositions) {
    // A letter that decomposes to a digraph's first letter can begin that digraph too: with the
    // digraph c+h and ç split into c and a cedilla, both c and ç are listed.
    const bool begins_digraph = std::ranges::any_of(
        result_.digraphs, [&](const Digraph& d) { return d.first == decomposition.base; });
    if (begins_digraph) starts.push_back(decomposition.key);
  }
  std::ranges::sort(starts);
  const auto repeated = std::ranges::unique(starts);
  starts.erase(repeated.begin(), repeated.end());
}

void Builder::remap(const ReorderTable& table) {
  for (auto& [cp, element] : singles_) element = remapped(element, table);
  for (Digraph& digraph : result_.digraphs) digraph.element = remapped(digraph.element, table);
  for (Decomposition& decomposition : result_.decompositions) {
    decomposition.mark_element = remapped(decomposition.mark_element, table);
  }
}

}  // namespace

std::expected<CollatorTables::Weighted, TailoringError> build_weighted(const TailoringSpec& spec,
                                                                       const BaseTable& base,
                                                                       const FoldTable& fold) {
  return Builder(spec, base, fold).build();
}

}  // namespace ordinel
