#pragma once
// Why one call of q failed before it had a result: an error of the module's own layer, an error
// of the query language, or a `now` text that is not an instant. Its message is the text of the
// ValueError that q raises.

#include <string>
#include <variant>

#include "druvo/lexer/query_error.hpp"
#include "src/errors/app_error.hpp"

namespace kiv {

// The `now` argument as given, when it does not read as an instant.
struct BadNowInstant {
  std::string text;
  bool operator==(const BadNowInstant&) const = default;
};

struct DriverError {
  std::variant<AppError, druvo::QueryError, BadNowInstant> cause;

  // The AppError's own text; "druvo: " before a query-language error; "bad now instant " and
  // the text for a bad `now`.
  std::string message() const;
  bool operator==(const DriverError&) const = default;
};

}  // namespace kiv
