#pragma once
// Standard base64 (RFC 4648, "+" and "/", "=" padding required), for binary blobs in descriptions.

#include <optional>
#include <string>
#include <string_view>

namespace mkvault {

std::optional<std::string> base64_decode(std::string_view text);

}  // namespace mkvault
