/*
 * Judges the arguments of a pipeline stage by count, kind and literal value, and gives either
 * success or a parse error that tells the user which form is expected. No expression is evaluated.
 * Stages that build named fields share one walk over the arguments, and the counted check hands
 * its remaining arguments to the plain key check. The checks keep no state; the list of declared
 * names belongs to the caller of declare_field.
 */
#include "druvo/stdlib/function_arg_checks.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "druvo/syntax/word_tests.hpp"
#include "druvo/unparse/implied_name.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {

namespace {

std::unexpected<QueryError> fail(std::string message) {
  return std::unexpected(QueryError::parse(std::move(message)));
}

// The pointer looks into the argument itself, so it is valid only while that argument lives.
const Value* literal_of(const StageArg& arg) {
  if (arg.kind() != StageArgKind::Literal) return nullptr;
  return &std::get<StageArg::Literal>(arg.v).value;
}

// A float or a numeric text does not count: only a literal that is already an int passes.
std::optional<std::int64_t> integer_literal(const StageArg& arg) {
  const Value* value = literal_of(arg);
  if (value == nullptr || !value->is_int()) return std::nullopt;
  return value->as_int();
}

bool is_expression(const StageArg& arg) {
  return arg.kind() == StageArgKind::Expr;
}

// `word` is "group" or "record".
CheckResult check_field_list(std::span<const StageArg> args, std::string_view word) {
  std::string stage(word);
  if (args.empty()) {
    return fail(stage + " needs at least one field, e.g. " + stage + "(::name)");
  }
  auto unnamed = [&] {
    return fail("a " + stage +
                " field needs a name: precede a computed value with a literal, e.g. " + stage +
                "(\"total\", ::price * ::qty)");
  };
  std::vector<std::string> fields;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const StageArg& arg = args[i];
    // A literal text names the argument after it, so the pair is taken in one turn. In record("a",
    // "b", ::name), index 0 declares a, index 1 is skipped as its value, and index 2 must bring an
    // implied name.
    if (const Value* value = literal_of(arg)) {
      if (!value->is_text()) return unnamed();
      if (i + 1 == args.size()) return fail(stage + " has a trailing field name with no value");
      if (auto declared = declare_field(fields, stage, value->as_text()); !declared) {
        return declared;
      }
      ++i;  // the field's value, whatever its kind
      continue;
    }
    // A range yields no implied name. With literals and ranges gone, std::get below expects an
    // expression and would throw for any other kind.
    if (arg.kind() == StageArgKind::Span) return unnamed();
    std::optional<std::string> name = implied_name(std::get<StageArg::Expr>(arg.v).expr);
    if (!name) return unnamed();
    if (auto declared = declare_field(fields, stage, *name); !declared) return declared;
  }
  return {};
}

// These names must stay in step with the formats decode_text handles and with the list spelled out
// in the message of decode_scheme.
constexpr std::array<std::string_view, 9> kDecodableFormats = {
    "base64", "base64url", "base32", "crockford32", "hex", "json", "yaml", "toml", "xml"};

}  // namespace

CheckResult declare_field(std::vector<std::string>& fields, std::string_view stage,
                          std::string_view field) {
  // The name is looked up before it is added, so a failure leaves fields as it was.
  if (std::find(fields.begin(), fields.end(), field) != fields.end()) {
    std::string message(stage);
    message += " names the field '";
    message += field;
    message += "' twice \u2014 name one explicitly: ";
    message += stage;
    message += "(\"other-";
    message += field;
    message += "\", ...)";
    return fail(std::move(message));
  }
  fields.emplace_back(field);
  return {};
}

CheckResult any_args(std::string_view, std::span<const StageArg>) {
  return {};
}

CheckResult no_args(std::string_view name, std::span<const StageArg> args) {
  if (args.empty()) return {};
  return fail("'" + std::string(name) + "' takes no arguments");
}

CheckResult key_args(std::string_view name, std::span<const StageArg> args) {
  bool literal = false;
  // One literal among the keys refuses them all, wherever it stands.
  for (const StageArg& key : args) literal = literal || key.kind() == StageArgKind::Literal;
  if (args.empty() || literal) {
    std::string stage(name);
    return fail(stage + " needs value-expression keys, e.g. " + stage + "(::age)");
  }
  return {};
}

CheckResult counted_key_args(std::string_view name, std::span<const StageArg> args) {
  std::optional<std::int64_t> count = args.empty() ? std::nullopt : integer_literal(args.front());
  if (!count || *count < 0) {
    std::string stage(name);
    return fail(stage + " takes a non-negative integer count first: " + stage + "(3, ::key)");
  }
  // An empty list has no count and failed above, so dropping the first argument is valid. top(3)
  // leaves no keys and gets the message of key_args.
  return key_args(name, args.subspan(1));
}

CheckResult locale_arg(std::string_view, std::span<const StageArg> args) {
  if (args.empty()) return {};
  if (args.size() == 1) {
    if (const Value* value = literal_of(args.front())) {
      // The tag is judged by its display text, so the literal may be of any kind.
      std::string text = display_value(*value);
      if (is_locale_tag(text)) return {};
      return fail("sort: '" + text + "' is not a Unicode locale identifier" + std::string(26, ' ') +
                  "(try ru-RU, de-DE, zh-Hant, ...)");
    }
  }
  return fail("sort takes at most one argument: a locale identifier," + std::string(22, ' ') +
              "e.g. sort(ru-RU); keyed sorting is sort_by");
}

CheckResult group_fields(std::string_view, std::span<const StageArg> args) {
  return check_field_list(args, "group");
}

CheckResult record_fields(std::string_view, std::span<const StageArg> args) {
  return check_field_list(args, "record");
}

CheckResult decode_scheme(std::string_view, std::span<const StageArg> args) {
  const Value* value = args.size() == 1 ? literal_of(args.front()) : nullptr;
  if (value == nullptr) return fail("decode takes one scheme name, e.g. decode(base64)");
  std::string text = display_value(*value);
  for (std::string_view format : kDecodableFormats) {
    if (text == format) return {};
  }
  return fail("decode: '" + text +
              "' is not a decodable format (base64, base64url, base32, crockford32, hex, json, "
              "yaml, toml, xml)");
}

CheckResult shift_args(std::string_view, std::span<const StageArg> args) {
  // The order matters: args is known to be non-empty before front() is read, and to hold two
  // before args[1] is. The distance may be zero or negative.
  bool shaped = !args.empty() && integer_literal(args.front()) &&
                (args.size() == 1 || (args.size() == 2 && is_expression(args[1])));
  if (shaped) return {};
  return fail(
      "shift takes an integer distance, then an optional partition key: shift(1), shift(1, "
      "::group)");
}

CheckResult window_args(std::string_view, std::span<const StageArg> args) {
  auto general = [] {
    return fail(
        "window takes an offset range or a count, then an optional partition key: "
        "window(-2..0), window(3, ::group)");
  };
  if (args.empty() || args.size() > 2) return general();
  if (args.size() == 2 && !is_expression(args[1])) return general();
  const StageArg& first = args.front();
  if (first.kind() == StageArgKind::Span) {
    const auto& span = std::get<StageArg::Span>(first.v);
    // Only a range with both ends can be found empty: 2..0 fails, 0..0 passes, and one with an
    // open end is accepted.
    if (span.from && span.to && *span.from > *span.to) {
      return fail("window(" + std::to_string(*span.from) + ".." + std::to_string(*span.to) +
                  ") is empty: the range needs start <= end");
    }
    return {};
  }
  std::optional<std::int64_t> count = integer_literal(first);
  if (!count || *count <= 0) return general();
  return {};
}

}  // namespace druvo
