#pragma once
// The text form in which the index stores a fact body: JSON without any whitespace, members in
// the blob's order, only the quote, the backslash and control characters escaped.

#include <string>

#include "platform/json/value.hpp"

namespace vault::cartulor {

std::string compact_body_text(const platform::json::Object& body);

}  // namespace vault::cartulor
