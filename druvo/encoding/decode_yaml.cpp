/*
 * Parses the text into a tree and converts that with the TOML date-time handling switched off.
 */
#include "druvo/encoding/decode_yaml.hpp"

#include "druvo/encoding/interchange_to_value.hpp"
#include "platform/yaml/parse.hpp"

namespace druvo {

std::optional<Value> decode_yaml(std::string_view text) {
  auto tree = platform::yaml::parse(text);
  if (!tree) return std::nullopt;
  return interchange_to_value(*tree, false);
}

}  // namespace druvo
