/*
 * Carries a date-time through JSON values as an object whose single key is kDateTimeKey, and
 * recognises that form again.
 */
#include "platform/toml/date_time_marker.hpp"

#include <utility>

namespace platform::toml {

json::Value make_date_time_marker(std::string text) {
  json::Object marker;
  marker.insert_or_assign(std::string(kDateTimeKey), json::Value(std::move(text)));
  return json::Value(std::move(marker));
}

const std::string* date_time_text(const json::Value& value) {
  const json::Object* object = value.if_object();
  // The exact size matters: an object with further keys is ordinary data, even if kDateTimeKey is
  // among them.
  if (object == nullptr || object->size() != 1) return nullptr;
  const json::Member& member = object->at(0);
  if (member.key != kDateTimeKey) return nullptr;
  return member.value.if_string();
}

}  // namespace platform::toml
