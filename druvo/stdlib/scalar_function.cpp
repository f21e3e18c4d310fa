#include "druvo/stdlib/scalar_function.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "druvo/stdlib/encoding_functions.hpp"
#include "druvo/stdlib/number_functions.hpp"
#include "druvo/stdlib/quantity_functions.hpp"
#include "druvo/stdlib/stage_arguments.hpp"
#include "druvo/stdlib/substitution.hpp"
#include "druvo/stdlib/text_functions.hpp"
#include "druvo/stdlib/time_functions.hpp"
#include "druvo/text/trim_white_space.hpp"
#include "druvo/value/value_text.hpp"
#include "platform/unicode/case_mapping.hpp"

namespace druvo {
namespace {

std::vector<Value> one(Value value) {
  std::vector<Value> values;
  values.push_back(std::move(value));
  return values;
}

// The functions that work on the display text; only for these is it rendered.
std::optional<FunctionResult> apply_display_function(std::string_view name,
                                                     std::span<const StageArg> args,
                                                     const Value& input) {
  constexpr std::array<std::string_view, 9> kDisplayNames = {
      "upper", "lower", "trim", "chars", "wc", "words", "lines", "split", "s"};
  bool reads_display = is_encoding_function(name);
  for (std::string_view candidate : kDisplayNames)
    reads_display = reads_display || name == candidate;
  if (!reads_display) return std::nullopt;

  const std::string display = display_value(input);
  if (name == "upper") return one(Value::text(platform::unicode::to_upper(display)));
  if (name == "lower") return one(Value::text(platform::unicode::to_lower(display)));
  if (name == "trim") return one(Value::text(std::string(trim_white_space(display))));
  if (name == "chars") return one(Value::integer(count_code_points(display)));
  if (name == "wc") {
    return one(Value::integer(static_cast<std::int64_t>(split_words(display).size())));
  }
  if (name == "words") return text_values(split_words(display));
  if (name == "lines") return text_values(split_lines(display));
  if (name == "split") {
    return text_values(split_text(display, literal_text_argument(args).value_or(",")));
  }
  if (name == "s") {
    auto replaced = substitute(display, literal_text_argument(args, 0).value_or(""),
                               literal_text_argument(args, 1).value_or(""),
                               literal_text_argument(args, 2).value_or(""));
    if (!replaced) return std::unexpected(std::move(replaced.error()));
    return one(*replaced ? std::move(**replaced) : input);
  }
  return one(apply_encoding_function(name, display, literal_text_argument(args).value_or("")));
}

}  // namespace

FunctionResult apply_scalar_function(std::string_view name, std::span<const StageArg> args,
                                     const Value& input, UnitResolver resolve) {
  if (auto result = apply_display_function(name, args, input)) return std::move(*result);
  if (name == "round") {
    return one(round_value(input, Rounding::Nearest, literal_int_argument(args), resolve));
  }
  if (name == "floor") return one(round_value(input, Rounding::Down, std::nullopt, resolve));
  if (name == "ceil") return one(round_value(input, Rounding::Up, std::nullopt, resolve));
  if (name == "abs") return one(abs_value(input));
  if (name == "json") return one(Value::text(value_to_json(input)));
  if (name == "default") {
    if (!input.is_null()) return one(input);
    const Value* fallback = literal_argument(args);
    return one(fallback ? *fallback : Value::null());
  }
  if (is_time_function(name)) {
    return one(apply_time_function(name, input, literal_text_argument(args), resolve));
  }
  if (name == "quantity") return one(quantity_of(input, resolve));
  if (name == "convert") {
    return one(convert_quantity(input, literal_text_argument(args).value_or(""), resolve));
  }
  return one(input);
}

FunctionResult apply_scalar_function(const Stage::Func& stage, const Value& input,
                                     UnitResolver resolve) {
  return apply_scalar_function(stage.name, stage.args, input, resolve);
}

}  // namespace druvo
