#pragma once
// The process-wide fold table, parsed from the embedded fold.bin on first use and read-only
// afterwards.

#include "ordinel/fold/fold_table.hpp"

namespace ordinel {

// Safe to call from any thread; callers arriving during the parse wait for it. Invalid
// embedded bytes are a broken build: std::logic_error "embedded fold.bin is invalid: " and the
// error's debug rendering.
const FoldTable& fold_table();

}  // namespace ordinel
