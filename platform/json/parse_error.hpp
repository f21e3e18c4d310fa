#pragma once
// Why and where a JSON text was refused: the data formats share one error shape.

#include "platform/text_error/parse_error.hpp"

namespace platform::json {

using platform::display_parse_error;
using platform::ParseError;

}  // namespace platform::json
