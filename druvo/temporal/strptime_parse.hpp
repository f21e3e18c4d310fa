#pragma once
// Reading of an instant from text by a strptime-style pattern, with English names and no
// locale. Directives:
//   %Y %C %y %m %d %e %H %I %M %S %p %A %a %B %b %F %D %R %T %s %z %% %n %t
// Numeric fields take one up to their width of digits; white space in the pattern matches any
// run of white space; trailing white space in the text is accepted. Unset fields default to
// 1970-01-01T00:00:00 without offset. Anything that does not match, or a date or time out of
// range, is absent. The result has no nanoseconds.

#include <optional>
#include <string_view>

#include "druvo/temporal/instant.hpp"

namespace druvo {

std::optional<Instant> strptime_parse(std::string_view text, std::string_view pattern);

}  // namespace druvo
