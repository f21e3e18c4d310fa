#include "src/queries/lossy_text.hpp"

#include "platform/unicode/utf8.hpp"

namespace kiv {

std::string lossy_text(std::string_view bytes) {
  return platform::unicode::sanitize_utf8(bytes);
}

}  // namespace kiv
