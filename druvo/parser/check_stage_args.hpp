#pragma once
// The shapes that particular stages need of their arguments, checked as soon as a stage is
// built so that the evaluator can rely on them. A name a check does not know passes it.

#include <expected>
#include <span>
#include <string_view>

#include "druvo/lexer/query_error.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// "top", "bottom", "min_by", "max_by", "sort_by", "unique_by": value-expression keys (after a
// count for "top" and "bottom"); "sort": at most a locale tag; "group": a field list.
std::expected<void, QueryError> check_key_stage_args(std::string_view name,
                                                     std::span<const StageArg> args);

// "decode" / "dec": one scheme name; "record" / "rec": a field list.
std::expected<void, QueryError> check_decode_record_args(std::string_view name,
                                                         std::span<const StageArg> args);

// "shift": an integer distance and an optional key; "window": a positive count or an offset
// range and an optional key.
std::expected<void, QueryError> check_shift_window_args(std::string_view name,
                                                        std::span<const StageArg> args);

// Literal text names each followed by a value, or expressions with an implied name, no name
// twice. `word` is "group" or "record".
std::expected<void, QueryError> check_field_list(std::span<const StageArg> args,
                                                 std::string_view word);

}  // namespace druvo
