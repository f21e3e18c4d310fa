#pragma once
// Entry bytes read as text: well-formed UTF-8 is kept and every ill-formed sequence becomes one
// U+FFFD per maximal subpart, so that content never fails to reach a query over bad bytes.

#include <string>
#include <string_view>

namespace kiv {

std::string lossy_text(std::string_view bytes);
// The same, keeping the bytes' own buffer when they are well-formed, as content almost always is.
std::string lossy_text(std::string&& bytes);

}  // namespace kiv
