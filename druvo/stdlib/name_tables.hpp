#pragma once
// The fixed name sets by which the parser and the evaluator classify a pipeline stage's name.
// Every test is byte for byte and case-sensitive: no trimming, folding or prefix match.

#include <array>
#include <string_view>

namespace druvo {

// Stages that receive the whole list of items.
inline constexpr std::array<std::string_view, 26> kAggregateStageNames = {
    "sum",     "min",     "max",     "avg",      "top",      "mean",   "sort",
    "last",    "join",    "count",   "first",    "shift",    "group",  "median",
    "stddev",  "unique",  "window",  "min_by",   "max_by",   "bottom", "product",
    "reverse", "ungroup", "sort_by", "variance", "unique_by"};

// Stages whose arguments are key expressions evaluated per item; all of them are aggregates.
inline constexpr std::array<std::string_view, 7> kKeyedStageNames = {
    "top", "group", "min_by", "max_by", "bottom", "sort_by", "unique_by"};

// Pipeline functions applied item by item, in table order. The substitution "s" is not here:
// the parser builds it from its own syntax.
inline constexpr std::array<std::string_view, 52> kScalarFunctionNames = {
    "upper",   "lower",    "trim",    "chars",    "wc",        "lines",     "words",
    "split",   "round",    "floor",   "ceil",     "abs",       "json",      "xml",
    "record",  "rec",      "default", "datetime", "epoch",     "isoformat", "year",
    "month",   "day",      "hour",    "minute",   "second",    "weekday",   "date",
    "seconds", "minutes",  "hours",   "days",     "duration",  "td",        "strptime",
    "tp",      "quantity", "convert", "isodate",  "isomonth",  "isoweek",   "strftime",
    "tfmt",    "sh",       "sha256",  "base64",   "base64url", "base32",    "crockford32",
    "hex",     "decode",   "dec"};

namespace detail {
template <std::size_t N>
constexpr bool all_named(const std::array<std::string_view, N>& names) {
  for (std::string_view name : names) {
    if (name.empty()) return false;
  }
  return true;
}
}  // namespace detail
static_assert(detail::all_named(kAggregateStageNames) && detail::all_named(kKeyedStageNames) &&
              detail::all_named(kScalarFunctionNames));

bool is_aggregate_stage(std::string_view name);
bool stage_takes_key(std::string_view name);
bool is_scalar_function_name(std::string_view name);

}  // namespace druvo
