/*
 * Turns an error into the line shown to the user by putting a prefix chosen by its kind before the
 * unchanged message.
 */
#include "druvo/lexer/query_error.hpp"

#include <string_view>

namespace druvo {

std::string display_query_error(const QueryError& error) {
  // Stays empty for a value outside the enumerators, which leaves the message alone.
  std::string_view prefix;
  switch (error.kind) {
    case QueryError::Lex:
      prefix = "lex error: ";
      break;
    case QueryError::Parse:
      prefix = "parse error: ";
      break;
    case QueryError::Unsupported:
      prefix = "not yet supported: ";
      break;
    case QueryError::Eval:
      prefix = "evaluation error: ";
      break;
  }
  std::string out;
  out.reserve(prefix.size() + error.message.size());
  out.append(prefix);
  out.append(error.message);
  return out;
}

}  // namespace druvo
