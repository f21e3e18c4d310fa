#pragma once
// The argument shapes pipeline functions need, checked when a stage is parsed so that the
// evaluator can rely on them. Each is an ArgCheck of the function registry; `name` is the
// stage's name as written.

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

using CheckResult = std::expected<void, QueryError>;

// Appends `field` to the names a record or group stage has declared; a name declared twice
// fails with "{stage} names the field '{field}' twice — name one explicitly:
// {stage}("other-{field}", ...)".
CheckResult declare_field(std::vector<std::string>& fields, std::string_view stage,
                          std::string_view field);

// Whatever the arguments: the function reads only those it understands.
CheckResult any_args(std::string_view name, std::span<const StageArg> args);
// None at all ("ungroup").
CheckResult no_args(std::string_view name, std::span<const StageArg> args);

// Value-expression keys ("min_by", "max_by", "sort_by", "unique_by").
CheckResult key_args(std::string_view name, std::span<const StageArg> args);
// A non-negative integer count, then value-expression keys ("top", "bottom").
CheckResult counted_key_args(std::string_view name, std::span<const StageArg> args);
// At most a locale tag ("sort" after "@|").
CheckResult locale_arg(std::string_view name, std::span<const StageArg> args);

// Literal text names each followed by a value, or expressions with an implied name, no name
// twice: "group" and "record" (whose alias "rec" is reported as "record").
CheckResult group_fields(std::string_view name, std::span<const StageArg> args);
CheckResult record_fields(std::string_view name, std::span<const StageArg> args);

// One scheme name ("decode", "dec").
CheckResult decode_scheme(std::string_view name, std::span<const StageArg> args);

// An integer distance and an optional key ("shift").
CheckResult shift_args(std::string_view name, std::span<const StageArg> args);
// A positive count or an offset range, then an optional key ("window").
CheckResult window_args(std::string_view name, std::span<const StageArg> args);

}  // namespace druvo
