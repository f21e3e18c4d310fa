/*
 * Renders a recall's display text once, while the value is still intact, so hashing needs only the
 * name and stored key.
 */
#include "druvo/exec/trail.hpp"

#include "druvo/value/value_text.hpp"

namespace druvo {

Recall Recall::make(std::optional<std::string> name, Value value) {
  std::string key = display_value(value);
  return Recall{std::move(name), std::move(value), std::move(key)};
}

std::size_t Recall::identity_hash() const {
  return mix_hash(hash_optional_name(name), std::hash<std::string_view>{}(key));
}

}  // namespace druvo
