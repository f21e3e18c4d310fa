#pragma once
// Why and where a TOML text was refused: the data formats share one error shape.

#include "platform/text_error/parse_error.hpp"

namespace platform::toml {

using platform::display_parse_error;
using platform::ParseError;

}  // namespace platform::toml
