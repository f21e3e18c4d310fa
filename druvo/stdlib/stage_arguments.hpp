#pragma once
// How the function library reads a stage's arguments: only literals written in the query
// count, and a literal of another type than the one wanted counts as not given, so that the
// function's default applies.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// The value of the argument at `index` when it is a literal.
const Value* literal_argument(std::span<const StageArg> args, std::size_t index = 0);
// The text of the argument at `index` when it is a literal text.
std::optional<std::string_view> literal_text_argument(std::span<const StageArg> args,
                                                      std::size_t index = 0);
// The first argument when it is a literal int.
std::optional<std::int64_t> literal_int_argument(std::span<const StageArg> args);

}  // namespace druvo
