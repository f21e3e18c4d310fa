/*
 * Parses the embedded case data on the first call and returns the same table afterwards.
 */
#include "ordinel/fold/letter_case.hpp"

#include <stdexcept>
#include <string>

#include "ordinel/data/embedded_tables.hpp"

namespace ordinel {

namespace {

CaseTable load_embedded_case_table() {
  std::expected<CaseTable, CollatorError> table = parse_case_table(embedded_case_bin());
  if (!table) {
    throw std::logic_error("embedded case.bin is invalid: " + debug_collator_error(table.error()));
  }
  return *table;
}

}  // namespace

const CaseTable& case_table() {
  // When loading throws, nothing is stored and a later call parses again.
  static const CaseTable table = load_embedded_case_table();
  return table;
}

}  // namespace ordinel
