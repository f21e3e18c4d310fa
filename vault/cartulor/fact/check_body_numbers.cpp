#include "vault/cartulor/fact/check_body_numbers.hpp"

#include <vector>

#include "platform/json/write_compact.hpp"

namespace vault::cartulor {

std::expected<void, VaultError> check_body_numbers(const platform::json::Object& body) {
  // Values still to visit, the next one on top; children are pushed in reverse so that the walk
  // meets them in order. An explicit stack keeps deep bodies built by code safe.
  std::vector<const platform::json::Value*> pending;
  for (auto member = body.end(); member != body.begin();) {
    --member;
    pending.push_back(&member->value);
  }
  while (!pending.empty()) {
    const platform::json::Value& value = *pending.back();
    pending.pop_back();
    if (value.is_float()) {
      return std::unexpected(VaultError::malformed("fact blob: non-integer number in body: " +
                                                   platform::json::write_compact(value)));
    }
    if (const auto* items = value.if_array()) {
      for (auto item = items->rbegin(); item != items->rend(); ++item) pending.push_back(&*item);
    } else if (const auto* members = value.if_object()) {
      for (auto member = members->end(); member != members->begin();) {
        --member;
        pending.push_back(&member->value);
      }
    }
  }
  return {};
}

}  // namespace vault::cartulor
