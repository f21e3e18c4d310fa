/*
 * Holds one table that maps pipeline function names and their aliases to argument checks, a kind
 * of reading and the code to run. A name is looked up with find_function, the row's check for the
 * position judges the arguments, and the stage then runs through apply_item_function, through the
 * row's list function, or in the evaluator when the row has neither. The small functions above the
 * table adapt the library's helpers to the two signatures the rows store. The table is constant,
 * so its rows can be handed out as pointers and references.
 */
#include "druvo/stdlib/function_registry.hpp"

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "druvo/stdlib/aggregate.hpp"
#include "druvo/stdlib/encoding_functions.hpp"
#include "druvo/stdlib/function_arg_checks.hpp"
#include "druvo/stdlib/number_functions.hpp"
#include "druvo/stdlib/numeric_aggregates.hpp"
#include "druvo/stdlib/pick_extreme.hpp"
#include "druvo/stdlib/quantity_functions.hpp"
#include "druvo/stdlib/stage_arguments.hpp"
#include "druvo/stdlib/substitution.hpp"
#include "druvo/stdlib/text_functions.hpp"
#include "druvo/stdlib/time_functions.hpp"
#include "druvo/text/trim_white_space.hpp"
#include "druvo/value/value_text.hpp"
#include "platform/expected/propagate.hpp"
#include "platform/unicode/case_mapping.hpp"

namespace druvo {
namespace {

// push_back moves the value in, whereas a braced list would copy it.
std::vector<Value> one(Value value) {
  std::vector<Value> values;
  values.push_back(std::move(value));
  return values;
}

// The per-item functions. Only literal arguments are read; a function that cannot apply gives
// null.

FunctionResult upper(const FunctionInput& in) {
  return one(Value::text(platform::unicode::to_upper(in.display)));
}
FunctionResult lower(const FunctionInput& in) {
  return one(Value::text(platform::unicode::to_lower(in.display)));
}
FunctionResult trim(const FunctionInput& in) {
  return one(Value::text(std::string(trim_white_space(in.display))));
}
FunctionResult chars(const FunctionInput& in) {
  return one(Value::integer(count_code_points(in.display)));
}
FunctionResult word_count(const FunctionInput& in) {
  return one(Value::integer(static_cast<std::int64_t>(split_words(in.display).size())));
}
FunctionResult words(const FunctionInput& in) {
  return text_values(split_words(in.display));
}
FunctionResult lines(const FunctionInput& in) {
  return text_values(split_lines(in.display));
}
// The separator is a comma unless a literal text is given.
FunctionResult split(const FunctionInput& in) {
  return text_values(split_text(in.display, literal_text_argument(in.args).value_or(",")));
}
// The three arguments are read by position, and a missing one counts as empty text. When
// substitute gives no text, the item keeps its own value, not its display text, so an int stays an
// int.
FunctionResult substitution(const FunctionInput& in) {
  auto replaced = KIV_TRY(substitute(in.display, literal_text_argument(in.args, 0).value_or(""),
                                     literal_text_argument(in.args, 1).value_or(""),
                                     literal_text_argument(in.args, 2).value_or("")));
  return one(replaced ? std::move(*replaced) : in.value);
}
// The encoding is a template parameter so that each instance has the plain signature a row stores.
template <Encoding E>
FunctionResult encode(const FunctionInput& in) {
  return one(encode_text(E, in.display));
}
FunctionResult decode(const FunctionInput& in) {
  return one(decode_text(literal_text_argument(in.args).value_or(""), in.display));
}

FunctionResult round(const FunctionInput& in) {
  return one(round_value(in.value, Rounding::Nearest, literal_int_argument(in.args), in.resolve));
}
FunctionResult floor(const FunctionInput& in) {
  return one(round_value(in.value, Rounding::Down, std::nullopt, in.resolve));
}
FunctionResult ceil(const FunctionInput& in) {
  return one(round_value(in.value, Rounding::Up, std::nullopt, in.resolve));
}
FunctionResult abs(const FunctionInput& in) {
  return one(abs_value(in.value));
}
FunctionResult json(const FunctionInput& in) {
  return one(Value::text(value_to_json(in.value)));
}
// Only null is replaced: 0 and empty text are kept. A null without a literal fallback stays null.
FunctionResult default_value(const FunctionInput& in) {
  if (!in.value.is_null()) return one(in.value);
  const Value* fallback = literal_argument(in.args);
  return one(fallback ? *fallback : Value::null());
}
// Every instance passes on the literal text argument, if there is one; whether it is used is up to
// apply_time_function.
template <TimeFunction F>
FunctionResult time(const FunctionInput& in) {
  return one(apply_time_function(F, in.value, literal_text_argument(in.args), in.resolve));
}
FunctionResult quantity(const FunctionInput& in) {
  return one(quantity_of(in.value, in.resolve));
}
FunctionResult convert(const FunctionInput& in) {
  return one(convert_quantity(in.value, literal_text_argument(in.args).value_or(""), in.resolve));
}

// The list functions.

using Args = std::span<const StageArg>;

// Nulls count too, and an empty list gives one 0, where first and last give an empty list back.
std::vector<Value> count(Args, std::vector<Value> values, UnitResolver) {
  return one(Value::integer(static_cast<std::int64_t>(values.size())));
}
std::vector<Value> first(Args, std::vector<Value> values, UnitResolver) {
  if (values.empty()) return values;
  return one(std::move(values.front()));
}
std::vector<Value> last(Args, std::vector<Value> values, UnitResolver) {
  if (values.empty()) return values;
  return one(std::move(values.back()));
}
std::vector<Value> reverse(Args, std::vector<Value> values, UnitResolver) {
  std::reverse(values.begin(), values.end());
  return values;
}
std::vector<Value> unique(Args, std::vector<Value> values, UnitResolver) {
  return unique_values(std::move(values));
}
std::vector<Value> join(Args args, std::vector<Value> values, UnitResolver) {
  return one(join_values(args, values));
}
std::vector<Value> sort(Args args, std::vector<Value> values, UnitResolver resolve) {
  return sort_values(args, std::move(values), resolve);
}
// pick_extreme already gives a list, so its result is not wrapped. The ordering passed in is all
// that sets min apart from max.
std::vector<Value> min(Args, std::vector<Value> values, UnitResolver resolve) {
  return pick_extreme(std::move(values), std::strong_ordering::less, resolve);
}
std::vector<Value> max(Args, std::vector<Value> values, UnitResolver resolve) {
  return pick_extreme(std::move(values), std::strong_ordering::greater, resolve);
}
std::vector<Value> sum(Args, std::vector<Value> values, UnitResolver resolve) {
  return one(sum_of(values, resolve));
}
std::vector<Value> product(Args, std::vector<Value> values, UnitResolver) {
  return one(product_of(values));
}
std::vector<Value> mean(Args, std::vector<Value> values, UnitResolver resolve) {
  return one(mean_of(values, resolve));
}
std::vector<Value> median(Args, std::vector<Value> values, UnitResolver resolve) {
  return one(median_of(values, resolve));
}
std::vector<Value> variance(Args, std::vector<Value> values, UnitResolver resolve) {
  return one(spread_of(values, Spread::Variance, resolve));
}
std::vector<Value> stddev(Args, std::vector<Value> values, UnitResolver resolve) {
  return one(spread_of(values, Spread::StandardDeviation, resolve));
}

// The shapes of rows.

using Aliases = std::span<const std::string_view>;

// A function of each item's value or display text, after "|" only.
constexpr FunctionRow item_row(std::string_view name, ItemReading reads, ItemFunction function,
                               Aliases aliases = {}, ArgCheck check = any_args) {
  // The null second check is what bars the name after "@|"; ListWork::None must go with it, or
  // well_formed fails.
  return {name, aliases, check, nullptr, reads, ListWork::None, function, nullptr};
}

// A function of a list of values: after "@|" over the items, after "|" over each item's list.
constexpr FunctionRow list_row(std::string_view name, ListWork work, ListFunction function,
                               Aliases aliases = {}, ArgCheck at_bar = any_args) {
  // The at_bar check applies only after "@|": there sort takes at most a locale tag, while after
  // "|" any arguments pass.
  return {name, aliases, any_args, at_bar, ItemReading::ListOrName, work, nullptr, function};
}

// A stage keyed by expressions per item: after "@|" over the items, after "|" over each
// item's members.
constexpr FunctionRow keyed_row(std::string_view name, ListWork work, ArgCheck check) {
  // Both positions use the same check. No function is stored, since the evaluator does the work.
  return {name, {}, check, check, ItemReading::Members, work, nullptr, nullptr};
}

// A stage over the item list that only stands after "@|".
constexpr FunctionRow at_bar_row(std::string_view name, ListWork work, ArgCheck check) {
  // The null first check bars the name after "|", so there is nothing to read per item.
  return {name, {}, nullptr, check, ItemReading::None, work, nullptr, nullptr};
}

// The row builders take aliases as a span, which owns nothing, so the names sit in constants that
// live as long as the table.
constexpr std::array<std::string_view, 1> kRec = {"rec"};
constexpr std::array<std::string_view, 1> kAvg = {"avg"};
constexpr std::array<std::string_view, 1> kTd = {"td"};
constexpr std::array<std::string_view, 1> kTp = {"tp"};
constexpr std::array<std::string_view, 1> kTfmt = {"tfmt"};
constexpr std::array<std::string_view, 1> kDec = {"dec"};

using R = ItemReading;
using T = TimeFunction;
using W = ListWork;

// Lookup takes the first match, but names are unique, so the order of rows only groups them. A new
// row needs a name and aliases used by no other. A null function marks work done by the evaluator:
// for record, the row gives only the check, the alias and the reading. As an example, mean has the
// alias avg, accepts any arguments in both positions, and runs mean_of over the list.
constexpr FunctionRow kRows[] = {
    // The text of the item.
    item_row("upper", R::Display, upper),
    item_row("lower", R::Display, lower),
    item_row("trim", R::Display, trim),
    item_row("chars", R::Display, chars),
    item_row("wc", R::Display, word_count),
    item_row("lines", R::Display, lines),
    item_row("words", R::Display, words),
    item_row("split", R::Display, split),
    // Built by the parser from "s/pattern/replacement/flags", never by its name.
    {"s", {}, nullptr, nullptr, R::Display, W::None, substitution, nullptr},
    item_row("sha256", R::Display, encode<Encoding::Sha256>),
    item_row("base64", R::Display, encode<Encoding::Base64>),
    item_row("base64url", R::Display, encode<Encoding::Base64Url>),
    item_row("base32", R::Display, encode<Encoding::Base32>),
    item_row("crockford32", R::Display, encode<Encoding::Crockford32>),
    item_row("hex", R::Display, encode<Encoding::Hex>),
    item_row("decode", R::Display, decode, kDec, decode_scheme),
    // Numbers and values.
    item_row("round", R::Value, round),
    item_row("floor", R::Value, floor),
    item_row("ceil", R::Value, ceil),
    item_row("abs", R::Value, abs),
    item_row("default", R::Value, default_value),
    item_row("quantity", R::Value, quantity),
    item_row("convert", R::Value, convert),
    // A plain node is shown as its subtree; the per-item function serves the other items.
    item_row("json", R::ValueOrTree, json),
    // Time.
    item_row("datetime", R::Value, time<T::Datetime>),
    item_row("epoch", R::Value, time<T::Epoch>),
    item_row("isoformat", R::Value, time<T::Isoformat>),
    item_row("year", R::Value, time<T::Year>),
    item_row("month", R::Value, time<T::Month>),
    item_row("day", R::Value, time<T::Day>),
    item_row("hour", R::Value, time<T::Hour>),
    item_row("minute", R::Value, time<T::Minute>),
    item_row("second", R::Value, time<T::Second>),
    item_row("weekday", R::Value, time<T::Weekday>),
    item_row("date", R::Value, time<T::Date>),
    item_row("isodate", R::Value, time<T::Isodate>),
    item_row("isomonth", R::Value, time<T::Isomonth>),
    item_row("isoweek", R::Value, time<T::Isoweek>),
    item_row("seconds", R::Value, time<T::Seconds>),
    item_row("minutes", R::Value, time<T::Minutes>),
    item_row("hours", R::Value, time<T::Hours>),
    item_row("days", R::Value, time<T::Days>),
    item_row("duration", R::Value, time<T::Duration>, kTd),
    item_row("strptime", R::Value, time<T::Strptime>, kTp),
    item_row("strftime", R::Value, time<T::Strftime>, kTfmt),
    // The evaluator's own per-item stages.
    item_row("xml", R::Node, nullptr),
    item_row("record", R::Fields, nullptr, kRec, record_fields),
    item_row("sh", R::Command, nullptr),
    // Lists of values.
    list_row("count", W::Count, count),
    list_row("first", W::First, first),
    list_row("last", W::Last, last),
    list_row("unique", W::Unique, unique),
    list_row("reverse", W::Reverse, reverse),
    list_row("sort", W::Sort, sort, {}, locale_arg),
    list_row("join", W::Values, join),
    list_row("sum", W::Values, sum),
    list_row("product", W::Values, product),
    list_row("min", W::Values, min),
    list_row("max", W::Values, max),
    list_row("mean", W::Values, mean, kAvg),
    list_row("median", W::Values, median),
    list_row("variance", W::Values, variance),
    list_row("stddev", W::Values, stddev),
    // Keyed by expressions.
    keyed_row("top", W::Keyed, counted_key_args),
    keyed_row("bottom", W::Keyed, counted_key_args),
    keyed_row("sort_by", W::Keyed, key_args),
    keyed_row("min_by", W::Keyed, key_args),
    keyed_row("max_by", W::Keyed, key_args),
    keyed_row("unique_by", W::Keyed, key_args),
    keyed_row("group", W::Group, group_fields),
    // The whole item list, after "@|" only.
    at_bar_row("ungroup", W::Ungroup, no_args),
    at_bar_row("shift", W::Shift, shift_args),
    at_bar_row("window", W::Window, window_args),
};

// Tests one row for gaps that would otherwise show up only when the stage runs, such as a null
// function about to be called. The row for s passes with both checks null, since it still has a
// reading and a per-item function.
constexpr bool well_formed(const FunctionRow& row) {
  if (row.name.empty()) return false;
  for (std::string_view alias : row.aliases) {
    if (alias.empty()) return false;
  }
  // A position the name may stand in says how the stage runs there.
  if (row.check_after_bar != nullptr && row.reads == ItemReading::None) return false;
  // The two sides must agree: a check without list work would admit a stage that has nothing to
  // run, and list work without a check would have no position to run in.
  if ((row.check_after_at_bar != nullptr) != (row.list_work != ListWork::None)) return false;
  // Readings such as Node, Fields and Command are exempt, since their rows carry no per-item
  // function.
  bool item = row.reads == ItemReading::Value || row.reads == ItemReading::Display;
  if (item && row.per_item == nullptr) return false;
  // A ListOrName row needs its list function after "|", and Values work needs it after "@|".
  bool list = row.reads == ItemReading::ListOrName || row.list_work == ListWork::Values;
  if (list && row.per_list == nullptr) return false;
  return true;
}

// Names and aliases go into one pool, so an alias that repeats another row's name fails too.
// Sorting puts equal names side by side, where adjacent_find sees them.
constexpr bool well_formed_table() {
  std::vector<std::string_view> names;
  for (const FunctionRow& row : kRows) {
    if (!well_formed(row)) return false;
    names.push_back(row.name);
    names.insert(names.end(), row.aliases.begin(), row.aliases.end());
  }
  std::sort(names.begin(), names.end());
  return std::adjacent_find(names.begin(), names.end()) == names.end();
}
// The sanitizer build cannot evaluate it (see KIV_SANITIZE_UNDEFINED); the plain build of the
// same table does.
#ifndef KIV_SANITIZE_UNDEFINED
static_assert(well_formed_table(), "every row is complete and every name is one row's");
#endif

}  // namespace

std::span<const FunctionRow> function_rows() {
  return kRows;
}

// A linear scan, exact in case, that tests aliases along with names: avg gives the row of mean.
// Null means an unknown name. A hit does not mean the name may stand where it was written: the row
// for s has both checks null, so the caller must test the check for the position.
const FunctionRow* find_function(std::string_view name) {
  for (const FunctionRow& row : kRows) {
    if (row.name == name) return &row;
    for (std::string_view alias : row.aliases) {
      if (alias == name) return &row;
    }
  }
  return nullptr;
}

// For names the program itself relies on: a missing row is a programming error and throws, whereas
// find_function reports it as null.
const FunctionRow& function_row(std::string_view name) {
  const FunctionRow* row = find_function(name);
  if (row == nullptr)
    throw std::logic_error("no pipeline function row for '" + std::string(name) + "'");
  return *row;
}

const FunctionRow& resolved_row(const FunctionRow* row) {
  if (row == nullptr) throw std::logic_error("a pipeline stage built without its function row");
  return *row;
}

// Runs a row's per-item function on one value. Rows without one, such as count, top or xml, throw,
// so the caller has to handle those first.
FunctionResult apply_item_function(const FunctionRow& row, std::span<const StageArg> args,
                                   const Value& input, UnitResolver resolve) {
  if (row.per_item == nullptr) {
    throw std::logic_error("'" + std::string(row.name) + "' has no per-item function");
  }
  // The display text is built only for rows that read it. Functions of other rows get an empty
  // display and must work from in.value.
  if (row.reads != ItemReading::Display) return row.per_item({args, input, {}, resolve});
  const std::string display = display_value(input);
  return row.per_item({args, input, display, resolve});
}

}  // namespace druvo
