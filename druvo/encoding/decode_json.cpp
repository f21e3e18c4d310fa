/*
 * Parses the text into a tree and converts that; a failed parse returns none before any
 * conversion.
 */
#include "druvo/encoding/decode_json.hpp"

#include "druvo/encoding/interchange_to_value.hpp"
#include "platform/json/parse.hpp"

namespace druvo {

std::optional<Value> decode_json(std::string_view text) {
  auto tree = platform::json::parse(text);
  if (!tree) return std::nullopt;
  return interchange_to_value(*tree, false);
}

}  // namespace druvo
