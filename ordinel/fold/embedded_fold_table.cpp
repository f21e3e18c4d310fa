/*
 * Parses the embedded fold data once and shares the result with all callers.
 */
#include "ordinel/fold/embedded_fold_table.hpp"

#include <stdexcept>
#include <string>

#include "ordinel/data/embedded_tables.hpp"

namespace ordinel {

namespace {

FoldTable load_embedded_fold_table() {
  std::expected<FoldTable, CollatorError> table = parse_fold_table(embedded_fold_bin());
  if (!table) {
    throw std::logic_error("embedded fold.bin is invalid: " + debug_collator_error(table.error()));
  }
  return *table;
}

}  // namespace

const FoldTable& fold_table() {
  // If loading throws, the static stays uninitialized and the next call tries again.
  static const FoldTable table = load_embedded_fold_table();
  return table;
}

}  // namespace ordinel
