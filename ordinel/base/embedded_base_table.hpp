#pragma once
// The process-wide base table, parsed from the embedded base.bin on first use and read-only
// afterwards.

#include "ordinel/base/base_table.hpp"

namespace ordinel {

// Safe to call from any thread; callers arriving during the parse wait for it. Invalid
// embedded bytes are a broken build: std::logic_error "embedded base.bin is invalid: " and the
// error's debug rendering.
const BaseTable& base_table();

}  // namespace ordinel
