/*
 * Parses the embedded bytes into one function-local static; if the parse fails, the exception
 * leaves that static uninitialized, so the next call to base_table() tries again.
 */
#include "ordinel/base/embedded_base_table.hpp"

#include <stdexcept>
#include <string>

#include "ordinel/data/embedded_tables.hpp"

namespace ordinel {

namespace {

BaseTable load_embedded_base_table() {
  std::expected<BaseTable, CollatorError> table = parse_base_table(embedded_base_bin());
  if (!table) {
    throw std::logic_error("embedded base.bin is invalid: " + debug_collator_error(table.error()));
  }
  return *std::move(table);
}

}  // namespace

const BaseTable& base_table() {
  static const BaseTable table = load_embedded_base_table();
  return table;
}

}  // namespace ordinel
