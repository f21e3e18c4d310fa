#pragma once
// Every pipeline function in one table: a row holds the name and its aliases, the argument
// checks of the positions the name may stand in, what the stage reads of each item and its
// implementation. The parser looks the name up once and keeps the row in the stage; the
// evaluator runs the stage from that row and never compares its name again.

#include <cstdint>
#include <expected>
#include <span>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/quantity/unit_resolver.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// Usually one value; lines, words and split give one per piece, possibly none (which removes
// the item). The one failure is a substitution whose search the regex engine gives up on.
using FunctionResult = std::expected<std::vector<Value>, QueryError>;

// The argument shape a name needs in one position; `name` is the name as written.
using ArgCheck = std::expected<void, QueryError> (*)(std::string_view name,
                                                     std::span<const StageArg> args);

// One item's value as a per-item function receives it.
struct FunctionInput {
  std::span<const StageArg> args;
  const Value& value;
  // The display text of `value`; rendered only for a row that reads it, empty otherwise.
  std::string_view display;
  UnitResolver resolve;
};
using ItemFunction = FunctionResult (*)(const FunctionInput& input);

// A list of values turned into a new list, usually of one value; the list is consumed.
using ListFunction = std::vector<Value> (*)(std::span<const StageArg> args,
                                            std::vector<Value> values, UnitResolver resolve);

// What a stage after "|" (or a call operand) reads of each item, and so how it runs there.
enum class ItemReading : std::uint8_t {
  None,         // the name may not stand after "|"
  Value,        // the item's value (null for a plain node), to `per_item`
  Display,      // the display text of the item's value, to `per_item`
  ListOrName,   // a list value's elements, else the value or a plain node's name, to `per_list`
  Members,      // the members a group set aside, run through the row's list work
  ValueOrTree,  // the value, or a plain node's subtree as a value (json)
  Node,         // the item's node (xml)
  Fields,       // the stage's field expressions, evaluated in the item's scope (record)
  Command,      // a command run with the item's scope (sh)
};

// What a stage after "@|" does with the whole list of items.
enum class ListWork : std::uint8_t {
  None,    // the name may not stand after "@|"
  Values,  // `per_list` over each item's value or name
  Count,
  First,
  Last,
  Unique,
  Reverse,
  Sort,
  Keyed,  // sort_by, top, bottom, min_by, max_by, unique_by
  Group,
  Ungroup,
  Shift,
  Window,
};

struct FunctionRow {
  std::string_view name;
  std::span<const std::string_view> aliases;
  // The checks after "|" and after "@|"; null where the name may not stand.
  ArgCheck check_after_bar = nullptr;
  ArgCheck check_after_at_bar = nullptr;
  ItemReading reads = ItemReading::None;
  ListWork list_work = ListWork::None;
  ItemFunction per_item = nullptr;
  ListFunction per_list = nullptr;
};

// Every row, in table order.
std::span<const FunctionRow> function_rows();

// The row of a name or alias, byte for byte; null for a name no row has.
const FunctionRow* find_function(std::string_view name);

// The row of a name the caller itself writes (the substitution "s", the shell stage "sh"); a
// name no row has is a fault of the caller.
const FunctionRow& function_row(std::string_view name);

// The row a parsed stage keeps; a stage built without one is a fault of its builder.
const FunctionRow& resolved_row(const FunctionRow* row);

// The row's per-item function on one value, its display text rendered if the row reads it.
FunctionResult apply_item_function(const FunctionRow& row, std::span<const StageArg> args,
                                   const Value& input, UnitResolver resolve);

}  // namespace druvo
