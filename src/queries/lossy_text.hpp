#pragma once
// Entry bytes read as text: well-formed UTF-8 is kept and every ill-formed sequence becomes one
// U+FFFD per maximal subpart, so that content never fails to reach a query over bad bytes.

#include <string>
#include <string_view>

namespace kiv {

std::string lossy_text(std::string_view bytes);

}  // namespace kiv
