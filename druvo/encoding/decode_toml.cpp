/*
 * Parses, then converts through the function the JSON decoder also uses, but with its flag set to
 * true.
 */
#include "druvo/encoding/decode_toml.hpp"

#include "druvo/encoding/interchange_to_value.hpp"
#include "platform/toml/parse.hpp"

namespace druvo {

std::optional<Value> decode_toml(std::string_view text) {
  auto tree = platform::toml::parse(text);
  if (!tree) return std::nullopt;
  return interchange_to_value(*tree, true);
}

}  // namespace druvo
