/*
 * Judges stage arguments by their kind and, for literals, by their value, without evaluating or
 * changing them. The entry points for key, decode and record, and shift and window stages pick a
 * check by stage name and succeed for names they do not handle. Group and record share
 * check_field_list. Failures are parse errors, mostly worded with an example of correct use.
 */
#include "druvo/parser/check_stage_args.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "druvo/parser/shared_checks.hpp"
#include "druvo/syntax/word_tests.hpp"
#include "druvo/unparse/implied_name.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {

namespace {

std::unexpected<QueryError> fail(std::string message) {
  return std::unexpected(QueryError::parse(std::move(message)));
}

// The pointer refers into the argument itself, so it must not outlive it.
const Value* literal_of(const StageArg& arg) {
  if (arg.kind() != StageArgKind::Literal) return nullptr;
  return &std::get<StageArg::Literal>(arg.v).value;
}

// An expression, a range and a literal of another type all give nullopt, so callers cannot tell
// them apart and report one usage message.
std::optional<std::int64_t> integer_literal(const StageArg& arg) {
  const Value* value = literal_of(arg);
  if (value == nullptr || !value->is_int()) return std::nullopt;
  return value->as_int();
}

bool is_expression(const StageArg& arg) {
  return arg.kind() == StageArgKind::Expr;
}

// One literal anywhere in the list refuses all of it, as does an empty list.
std::expected<void, QueryError> check_keys(std::string_view name, std::span<const StageArg> keys) {
  bool literal = false;
  for (const StageArg& key : keys) literal = literal || key.kind() == StageArgKind::Literal;
  if (keys.empty() || literal) {
    std::string stage(name);
    return fail(stage + " needs value-expression keys, e.g. " + stage + "(::age)");
  }
  return {};
}

std::expected<void, QueryError> check_counted_keys(std::string_view name,
                                                   std::span<const StageArg> args) {
  // The emptiness test guards front(), and a count that is present proves there is a first
  // argument for subspan(1) to drop. For top(3, ::key) the count is 3 and ::key goes on to
  // check_keys; top(3) fails there for want of a key. Zero is accepted.
  std::optional<std::int64_t> count = args.empty() ? std::nullopt : integer_literal(args.front());
  if (!count || *count < 0) {
    std::string stage(name);
    return fail(stage + " takes a non-negative integer count first: " + stage + "(3, ::key)");
  }
  return check_keys(name, args.subspan(1));
}

std::expected<void, QueryError> check_sort(std::span<const StageArg> args) {
  if (args.empty()) return {};
  // A single argument that is not a literal falls through to the general message below, which
  // points to sort_by.
  if (args.size() == 1) {
    if (const Value* value = literal_of(args.front())) {
      std::string text = display_value(*value);
      if (is_locale_tag(text)) return {};
      return fail("sort: '" + text + "' is not a Unicode locale identifier" + std::string(26, ' ') +
                  "(try ru-RU, de-DE, zh-Hant, ...)");
    }
  }
  return fail("sort takes at most one argument: a locale identifier," + std::string(22, ' ') +
              "e.g. sort(ru-RU); keyed sorting is sort_by");
}

// The error text in check_decode repeats these names by hand, so a change here needs the same
// change there.
constexpr std::array<std::string_view, 9> kDecodableFormats = {
    "base64", "base64url", "base32", "crockford32", "hex", "json", "yaml", "toml", "xml"};

std::expected<void, QueryError> check_decode(std::span<const StageArg> args) {
  const Value* value = args.size() == 1 ? literal_of(args.front()) : nullptr;
  if (value == nullptr) return fail("decode takes one scheme name, e.g. decode(base64)");
  std::string text = display_value(*value);
  for (std::string_view format : kDecodableFormats) {
    // The comparison is exact, so case matters: "hex" passes and "HEX" does not.
    if (text == format) return {};
  }
  return fail("decode: '" + text +
              "' is not a decodable format (base64, base64url, base32, crockford32, hex, json, "
              "yaml, toml, xml)");
}

std::expected<void, QueryError> check_shift(std::span<const StageArg> args) {
  // The emptiness test must come first because front() needs an element. The distance may be any
  // integer, zero and negatives included; a second argument must be an expression.
  bool shaped = !args.empty() && integer_literal(args.front()) &&
                (args.size() == 1 || (args.size() == 2 && is_expression(args[1])));
  if (shaped) return {};
  return fail(
      "shift takes an integer distance, then an optional partition key: shift(1), shift(1, "
      "::group)");
}

std::expected<void, QueryError> check_window(std::span<const StageArg> args) {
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
    // Only a range with both ends given can be reversed: -2..0 passes, 0..-2 fails, 1..1 passes as
    // a single offset, and a range with an open end is accepted.
    if (span.from && span.to && *span.from > *span.to) {
      return fail("window(" + std::to_string(*span.from) + ".." + std::to_string(*span.to) +
                  ") is empty: the range needs start <= end");
    }
    return {};
  }
  std::optional<std::int64_t> count = integer_literal(first);
  // Zero is refused here, unlike the count of top and bottom.
  if (!count || *count <= 0) return general();
  return {};
}

}  // namespace

std::expected<void, QueryError> check_key_stage_args(std::string_view name,
                                                     std::span<const StageArg> args) {
  if (name == "top" || name == "bottom") return check_counted_keys(name, args);
  if (name == "min_by" || name == "max_by" || name == "sort_by" || name == "unique_by") {
    return check_keys(name, args);
  }
  if (name == "sort") return check_sort(args);
  if (name == "group") return check_field_list(args, "group");
  return {};
}

std::expected<void, QueryError> check_decode_record_args(std::string_view name,
                                                         std::span<const StageArg> args) {
  if (name == "decode" || name == "dec") return check_decode(args);
  if (name == "record" || name == "rec") return check_field_list(args, "record");
  return {};
}

std::expected<void, QueryError> check_shift_window_args(std::string_view name,
                                                        std::span<const StageArg> args) {
  if (name == "shift") return check_shift(args);
  if (name == "window") return check_window(args);
  return {};
}

// Walks the arguments with a cursor that moves by one or two. For record("total", ::price * ::qty,
// ::name), the literal at 0 declares "total" and the expression at 1 is skipped as its value; the
// expression at 2 then declares its own implied name.
std::expected<void, QueryError> check_field_list(std::span<const StageArg> args,
                                                 std::string_view word) {
  std::string stage(word);
  if (args.empty()) {
    return fail(stage + " needs at least one field, e.g. " + stage + "(::name)");
  }
  auto unnamed = [&] {
    return fail("a " + stage +
                " field needs a name: precede a computed value with a literal, e.g. " + stage +
                "(\"total\", ::price * ::qty)");
  };
  // Literal and implied names go into the same list, so a name given one way also clashes with the
  // same name given the other way.
  std::vector<std::string> fields;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const StageArg& arg = args[i];
    // A literal in this position is a field name, not a value. Its value is stepped over below;
    // otherwise a literal value would be taken for the next name.
    if (const Value* value = literal_of(arg)) {
      if (!value->is_text()) return unnamed();
      // Checked before the name is declared, so a last name that is also a duplicate is reported
      // as having no value.
      if (i + 1 == args.size()) return fail(stage + " has a trailing field name with no value");
      if (auto declared = declare_field(fields, stage, value->as_text()); !declared) {
        return declared;
      }
      ++i;  // the field's value, whatever its kind
      continue;
    }
    // Ranges must be turned away before the std::get below, which would throw on one.
    if (arg.kind() == StageArgKind::Span) return unnamed();
    std::optional<std::string> name = implied_name(std::get<StageArg::Expr>(arg.v).expr);
    if (!name) return unnamed();
    if (auto declared = declare_field(fields, stage, *name); !declared) return declared;
  }
  return {};
}

}  // namespace druvo
