#pragma once
// Formatting of an instant by a strftime-style pattern, in the instant's own offset (UTC when
// it has none), with English names and no locale. Directives:
//   %Y %C %y %G %g %V %m %d %e %j %H %I %M %S %p %A %a %B %b %u %w %F %D %R %T %s %z %Z
//   %% %n %t
// Any other character after '%', and a trailing '%', is copied as written. Never fails.

#include <string>
#include <string_view>

#include "druvo/temporal/instant.hpp"

namespace druvo {

std::string strftime_format(std::string_view pattern, const Instant& instant);

}  // namespace druvo
