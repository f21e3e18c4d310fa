#pragma once
// The reader of JSON tailoring specs. It tests shapes and code-point counts only; the builder
// decides whether the letters fit together.

#include <expected>
#include <string_view>

#include "ordinel/collator/tailoring_error.hpp"
#include "ordinel/weighted/tailoring_rules.hpp"

namespace ordinel {

// Every failure is TailoringError::Malformed: the JSON reader's own description (with line and
// column) for text that is not one JSON value, else the first failing check's fixed text
// ("missing alphabet", "digraph case patterns", ...). Unknown members are ignored.
std::expected<TailoringSpec, TailoringError> read_json_tailoring(std::string_view contents);

}  // namespace ordinel
