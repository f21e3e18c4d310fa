/*
 * Turns a text into collation elements, one per call of next(). A call first hands out what an
 * earlier code point left in buffer_, and only then takes a new code point, from pending_ or from
 * the text. Under weighted tables a digraph is tried first, then the code point's own weight, then
 * that of its folded form, and last the base table; plain tables use only the own weight and the
 * base table. Buffered elements belong to what was read before pending_, so they must be drained
 * before it is taken.
 */
#include "ordinel/ce_iter/ce_iter.hpp"

#include <algorithm>
#include <stdexcept>

#include "ordinel/base/embedded_base_table.hpp"
#include "ordinel/ce_iter/implicit_element.hpp"
#include "ordinel/fold/embedded_fold_table.hpp"
#include "ordinel/fold/letter_case.hpp"
#include "platform/unicode/utf8.hpp"

namespace ordinel {

namespace {

// Tertiary bytes that a digraph takes for the case classes other than both-lower.
constexpr std::uint8_t kFirstLowerOnlyTertiary = 0x43;
constexpr std::uint8_t kSecondLowerOnlyTertiary = 0x45;
constexpr std::uint8_t kNeitherLowerTertiary = 0x85;
// Tertiary bytes of a folded weight taken by an upper-case or an uncased character.
constexpr std::uint8_t kUpperTertiary = 0x85;
constexpr std::uint8_t kUncasedTertiary = 0x45;

std::uint8_t case_class(char32_t first, char32_t second) {
  const bool first_lower = is_lower_case(first);
  const bool second_lower = is_lower_case(second);
  if (first_lower) return second_lower ? kBothLower : kFirstLowerOnly;
  return second_lower ? kSecondLowerOnly : kNeitherLower;
}

// A both-lower pair keeps the stored tertiary byte. The other classes have it replaced, so one
// Digraph entry whose mask admits several classes can still tell them apart at the tertiary level.
CollationElement digraph_element(CollationElement element, std::uint8_t case_class) {
  switch (case_class) {
    case kFirstLowerOnly:
      return with_tertiary_byte(element, kFirstLowerOnlyTertiary);
    case kSecondLowerOnly:
      return with_tertiary_byte(element, kSecondLowerOnlyTertiary);
    case kNeitherLower:
      return with_tertiary_byte(element, kNeitherLowerTertiary);
    default:
      return clear_reserved_bits(element);
  }
}

const Decomposition* find_decomposition(const CollatorTables::Weighted& tables, char32_t key) {
  const auto it = std::ranges::lower_bound(tables.decompositions, key, {}, &Decomposition::key);
  return it != tables.decompositions.end() && it->key == key ? &*it : nullptr;
}

}  // namespace

CeIter::CeIter(const CollatorTables& tables, std::string_view text)
    : CeIter(base_table(), tables.weighted() != nullptr ? &fold_table() : nullptr, tables, text) {}

CeIter::CeIter(const BaseTable& base, const FoldTable* fold, const CollatorTables& tables,
               std::string_view text)
    : base_(base), fold_(fold), applied_(tables.applied()), weighted_(tables.weighted()),
      rest_(text) {
  if (weighted_ != nullptr && fold_ == nullptr) {
    throw std::invalid_argument("weighted collator tables need the fold table");
  }
}

std::optional<CollationElement> CeIter::next() {
  if (read_ < fill_) return buffer_[read_++];
  read_ = fill_ = 0;

  const std::optional<char32_t> c = take_code_point();
  if (!c) return std::nullopt;

  if (weighted_ == nullptr) {
    if (const auto it = applied_.weights.find(*c); it != applied_.weights.end()) return it->second;
    return base_elements(*c);
  }

  const char32_t folded = fold_code_point(*fold_, *c);
  // The search uses the folded form before any decomposition, so a precomposed letter begins a
  // digraph only if digraph_starts lists that letter itself.
  if (std::ranges::binary_search(weighted_->digraph_starts, folded)) {
    if (const std::optional<CollationElement> e = try_digraph(*c, folded)) return e;
  }
  if (const auto it = applied_.weights.find(*c); it != applied_.weights.end()) return it->second;
  if (const std::optional<CollationElement> e = folded_weight(*c, folded)) return e;
  return base_elements(*c);
}

std::optional<char32_t> CeIter::take_code_point() {
  if (pending_) {
    const char32_t c = *pending_;
    pending_.reset();
    return c;
  }
  if (rest_.empty()) return std::nullopt;
  const platform::unicode::DecodedCodePoint step = platform::unicode::decode_code_point(rest_, 0);
  rest_.remove_prefix(step.length);
  return step.code_point;
}

// Runs right after c was taken, so pending_ is empty and can hold the code point read ahead. An
// empty result leaves c for next() to weigh by other means.
std::optional<CollationElement> CeIter::try_digraph(char32_t c, char32_t folded) {
  const std::optional<char32_t> n = take_code_point();
  if (!n) return std::nullopt;

  char32_t first = folded;
  char32_t second = fold_code_point(*fold_, *n);
  const Decomposition* first_mark = find_decomposition(*weighted_, first);
  if (first_mark != nullptr) first = first_mark->base;
  const Decomposition* second_mark = find_decomposition(*weighted_, second);
  if (second_mark != nullptr) second = second_mark->base;
  // The class comes from the code points as read, since first and second are already folded. An
  // uncased character counts as not lower.
  const std::uint8_t cls = case_class(c, *n);

  // The first match in tailoring order wins. A case_mask of 9, for example, admits kBothLower (1)
  // and kNeitherLower (8) but neither mixed class.
  for (const Digraph& digraph : weighted_->digraphs) {
    if (digraph.first != first || digraph.second != second || (digraph.case_mask & cls) == 0) {
      continue;
    }
    // The marks follow the digraph's own element, which is returned at once, so the order out is
    // digraph, mark of the first letter, mark of the second.
    if (first_mark != nullptr) buffer(first_mark->mark_element);
    if (second_mark != nullptr) buffer(second_mark->mark_element);
    return digraph_element(digraph.element, cls);
  }
  // n is weighed on its own next, without being decoded again.
  pending_ = *n;
  return std::nullopt;
}

std::optional<CollationElement> CeIter::folded_weight(char32_t c, char32_t folded) const {
  if (folded == c) return std::nullopt;
  const auto it = applied_.weights.find(folded);
  if (it == applied_.weights.end()) return std::nullopt;
  std::uint8_t tertiary = kUncasedTertiary;
  if (is_upper_case(c)) {
    tertiary = kUpperTertiary;
  } else if (is_lower_case(c)) {
    tertiary = std::max(tertiary_byte(it->second), kCommonTertiary);
  }
  return with_tertiary_byte(it->second, tertiary);
}

CollationElement CeIter::base_elements(char32_t c) {
  const std::optional<BaseElements> elements = base_lookup(base_, c);
  if (!elements) return implicit_element(c);
  // An element must still be returned here, even one that weighs nothing, because an empty result
  // from next() means the end of the text.
  if (elements->empty()) return 0;
  if (elements->size() > kBufferSize) {
    throw std::logic_error("a base-table entry has more collation elements than fit the buffer");
  }
  const std::optional<ReorderTable>& reorder = applied_.reorder;
  CollationElement first = 0;
  for (std::uint32_t i = 0; i < elements->size(); ++i) {
    CollationElement e = clear_reserved_bits((*elements)[i]);
    // Only the lead byte is mapped: with 0x2A mapped to 0x30, primary 0x2A450000 becomes
    // 0x30450000. An element without a primary is left alone, so it stays without one.
    if (reorder && primary_weight(e) != 0) {
      const std::uint8_t lead = static_cast<std::uint8_t>(e >> 56);
      e = (e & ~(CollationElement{0xFF} << 56)) | (CollationElement{(*reorder)[lead]} << 56);
    }
    if (i == 0) {
      first = e;
    } else {
      buffer(e);
    }
  }
  return first;
}

void CeIter::buffer(CollationElement e) {
  if (fill_ == kBufferSize) throw std::logic_error("collation element buffer overflow");
  buffer_[fill_++] = e;
}

}  // namespace ordinel
