#pragma once
// The aggregates: stages that turn the whole list of values reaching them into a new list,
// usually of one value. The keyed and structural stages (top, group, window, ...) are the
// evaluator's own; a name not handled here gives the list back unchanged.

#include <span>
#include <string_view>
#include <vector>

#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// The list function of the registry row named `name`: sum, min, max, avg, mean, median,
// stddev, variance, product, count, first, last, unique, reverse, join and sort. The list is
// consumed: kept items are moved into the result.
std::vector<Value> apply_aggregate(std::string_view name, std::span<const StageArg> args,
                                   std::vector<Value> values, UnitResolver resolve);

// The display texts joined by a literal text separator (none by default).
Value join_values(std::span<const StageArg> args, const std::vector<Value>& values);

// The items in order, each dropped when an earlier kept item shows the same display text.
std::vector<Value> unique_values(std::vector<Value> values);

// A stable sort: by the collator of a locale argument, else by the value order.
std::vector<Value> sort_values(std::span<const StageArg> args, std::vector<Value> values,
                               UnitResolver resolve);

}  // namespace druvo
