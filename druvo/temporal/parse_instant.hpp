#pragma once
// The one reader of instant text: an ISO-8601 date, optionally a time, optionally a zone.
//
//   YYYY-MM-DD ( ('T' | ' ') HH:MM [ :SS [ .fraction ] ] [ Z | z | +HH | +HHMM | +HH:MM ] )?
//
// The year is four digits or a sign and three digits (-999 to 9999); a second of 60 counts
// as a full second; a fraction keeps its first nine digits, truncated. Unicode White_Space
// around the text is ignored. Anything else is not an instant.

#include <optional>
#include <string_view>

#include "druvo/temporal/instant.hpp"

namespace druvo {

std::optional<Instant> parse_instant(std::string_view text);

}  // namespace druvo
