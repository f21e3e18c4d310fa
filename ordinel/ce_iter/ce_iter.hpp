#pragma once
// The collation elements of a text under a collator's tables: per-character weights, digraphs
// and decompositions of weighted tables, case adjustment of folded weights, script reordering
// of base-table elements, and implicit weights for what no table lists. Forward only; the text
// is not normalised, and ill-formed UTF-8 counts as U+FFFD.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ordinel/base/base_table.hpp"
#include "ordinel/collator/collator_tables.hpp"
#include "ordinel/fold/fold_table.hpp"

namespace ordinel {

class CeIter {
 public:
  // No code point or digraph needs more (the embedded base table has at most 18 per code
  // point).
  static constexpr std::size_t kBufferSize = 24;

  // Over the process-wide base table, and the fold table when the tables are weighted.
  CeIter(const CollatorTables& tables, std::string_view text);
  // Over given tables; `fold` may be null only for plain tables. All must outlive the iterator.
  CeIter(const BaseTable& base, const FoldTable* fold, const CollatorTables& tables,
         std::string_view text);

  // The next element, or nothing at the end of the text. Allocates nothing.
  std::optional<CollationElement> next();

 private:
  // The pending code point, else the next one of the text.
  std::optional<char32_t> take_code_point();
  // Reads the code point after c; when the two form no digraph it becomes pending.
  std::optional<CollationElement> try_digraph(char32_t c, char32_t folded);
  // The weight of c's folded form with the tertiary byte set by c's case.
  std::optional<CollationElement> folded_weight(char32_t c, char32_t folded) const;
  // Returns the first and buffers the rest.
  CollationElement base_elements(char32_t c);
  void buffer(CollationElement e);

  const BaseTable& base_;
  const FoldTable* fold_;
  const AppliedTailoring& applied_;
  const CollatorTables::Weighted* weighted_;
  std::string_view rest_;
  std::optional<char32_t> pending_;
  std::array<CollationElement, kBufferSize> buffer_{};
  std::uint8_t fill_ = 0;
  std::uint8_t read_ = 0;
};

}  // namespace ordinel
