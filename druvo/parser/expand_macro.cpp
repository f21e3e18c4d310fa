/*
 * Turns one macro invocation into the text that replaces it. expand_macro checks the argument
 * count, keeps each fixed argument as an expression, as a literal and as a pair for the runner,
 * then charges the splice budget, substitutes into a copy of the body and has the parser's runner
 * evaluate it. The resulting texts are joined by one of two functions, the branch one first
 * refusing values that would merge into a single path.
 */
#include "druvo/parser/expand_macro.hpp"

#include <optional>
#include <utility>

#include "druvo/parser/fragment_invocation.hpp"
#include "druvo/parser/substitute_params.hpp"
#include "druvo/text/trim_white_space.hpp"
#include "druvo/unparse/unparse.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

std::string amp(std::string_view name) {
  return "'&" + std::string(name) + "'";
}

// A literal argument stands for its own value; any other argument for its query text.
Expr literal_argument(const Expr& argument) {
  if (const auto* literal = std::get_if<Expr::Literal>(&argument.v)) return *literal;
  // The argument is not evaluated: ::age becomes a text value holding what unparse_expr writes for
  // it.
  return Expr::Literal{Value::text(unparse_expr(argument))};
}

// Looks only at the first characters after leading white space. A lone "-" is not enough, so "->x"
// counts as a path and "-5" does not.
bool opens_like_a_path(std::string_view text) {
  text = trim_leading_white_space(text);
  if (text.empty()) return false;
  if (text.starts_with("->") || text.starts_with("<-") || text.starts_with("--")) return true;
  switch (text.front()) {
    case '/':
    case '\\':
    case '(':
    case '<':
    case '>':
    case '^':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::expected<std::vector<std::string>, QueryError> expand_macro(Parser& parser,
                                                                 std::string_view name,
                                                                 const Fragment& definition,
                                                                 std::vector<Expr> arguments) {
  const std::size_t fixed = definition.params.size();
  const bool has_rest = definition.rest.has_value();
  // A rest parameter turns the fixed count into a minimum: with two fixed parameters, three
  // arguments pass if there is a rest parameter and fail if there is none, and the message says
  // "2+" or "2" accordingly.
  if (has_rest ? arguments.size() < fixed : arguments.size() != fixed) {
    return std::unexpected(QueryError::parse(
        "macro " + amp(name) + " takes " + std::to_string(fixed) + (has_rest ? "+" : "") +
        " argument(s), got " + std::to_string(arguments.size())));
  }

  ParamBinding bound;
  ParamBinding literals;
  std::vector<MacroArgument> pairs;
  pairs.reserve(fixed + (has_rest ? 1 : 0));
  for (std::size_t i = 0; i < fixed; ++i) {
    const std::string& param = definition.params[i];
    // A parameter listed twice binds the later argument.
    bound.insert_or_assign(param, arguments[i]);
    literals.insert_or_assign(param, literal_argument(arguments[i]));
    // The move has to come last, since both maps above still read the argument.
    pairs.push_back({param, std::move(arguments[i])});
  }
  if (has_rest) {
    // The rest parameter reaches the runner only as a pair and is in neither substitution map.
    // With no arguments left over, its pair is still added, holding an empty list.
    std::vector<Expr> rest(std::make_move_iterator(arguments.begin() + fixed),
                           std::make_move_iterator(arguments.end()));
    pairs.push_back({*definition.rest, std::move(rest)});
  }

  // The definition must hold a Macro body, because get_if gives nullptr for the other kinds.
  const Query& written = definition.body.get_if<FragmentBody::Macro>()->query;
  // Charged before the body is copied, so an expansion over budget is refused without paying for
  // the copy or the substitution.
  KIV_TRY_VOID(charge_splice(parser, written, bound));
  Query body = written;
  substitute_params(body, bound, literals);

  return parser.macros->run(name, body, pairs, definition.data_aware);
}

std::expected<std::string, QueryError> join_expansion(std::string_view name,
                                                      const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) {
    // Compares addresses, not contents, so only the first element goes without a space: "a" and
    // "a" give "a a".
    if (&text != &texts.front()) joined += ' ';
    joined += text;
  }
  // This also catches an empty list of texts, which joins to an empty string.
  if (trim_white_space(joined).empty()) {
    return std::unexpected(QueryError::parse("macro " + amp(name) + " expanded to nothing"));
  }
  return joined;
}

std::expected<std::string, QueryError> join_branch_expansion(
    std::string_view name, const std::vector<std::string>& texts) {
  // A single text has nothing to merge with. "/a" and "/b" fail because "/a /b" would read as one
  // path, while "/a" and "b" pass, since one text that does not open like a path is enough.
  if (texts.size() >= 2) {
    bool all_paths = true;
    for (const std::string& text : texts) all_paths = all_paths && opens_like_a_path(text);
    if (all_paths) {
      return std::unexpected(QueryError::parse(
          "macro " + amp(name) + " expanded to " + std::to_string(texts.size()) +
          " branch-shaped values; space-joined they would read as one path \u2014 join them into "
          "a union (@| join(' || ')) or emit a single group"));
    }
  }
  return join_expansion(name, texts);
}

std::expected<std::string, QueryError> expand_macro_text(Parser& parser, std::string_view name,
                                                         const Fragment& definition,
                                                         std::vector<Expr> arguments) {
  auto texts = KIV_TRY(expand_macro(parser, name, definition, std::move(arguments)));
  return join_expansion(name, texts);
}

std::expected<std::string, QueryError> expand_macro_branch_text(Parser& parser,
                                                                std::string_view name,
                                                                const Fragment& definition,
                                                                std::vector<Expr> arguments) {
  auto texts = KIV_TRY(expand_macro(parser, name, definition, std::move(arguments)));
  return join_branch_expansion(name, texts);
}

}  // namespace druvo
