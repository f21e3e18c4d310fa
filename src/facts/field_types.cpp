/*
 * Converts single JSON values into the C++ types of record fields, or returns a DecodeError that
 * carries the offending value's problem and the expected type. The readers keep no state and
 * convert nothing between kinds. The integer readers test the kind before the range, so a text in
 * a number field is reported as a wrong type and an oversized integer as out of range.
 */
#include "src/facts/field_types.hpp"

#include <limits>

namespace kiv::field {

using platform::json::Value;

Read<std::string> Text::read(const Value& value) {
  if (const auto* text = value.if_string()) return *text;
  return std::unexpected(wrong_type(value, "a string"));
}

Read<std::optional<std::string>> OptionalText::read(const Value& value) {
  if (value.is_null()) return std::nullopt;
  if (const auto* text = value.if_string()) return *text;
  return std::unexpected(wrong_type(value, "a string or null"));
}

Read<std::int64_t> Int64::read(const Value& value) {
  if (!value.is_integer()) return std::unexpected(wrong_type(value, "i64"));
  // Empty when the integer does not fit, such as 9223372036854775808, one above the largest
  // std::int64_t.
  if (const auto number = value.to_int64()) return *number;
  return std::unexpected(out_of_range(value, "i64"));
}

Read<std::uint64_t> UInt64::read(const Value& value) {
  if (!value.is_integer()) return std::unexpected(wrong_type(value, "u64"));
  if (const auto number = value.to_uint64()) return *number;
  return std::unexpected(out_of_range(value, "u64"));
}

Read<std::uint8_t> UInt8::read(const Value& value) {
  if (!value.is_integer()) return std::unexpected(wrong_type(value, "u8"));
  const auto number = value.to_uint64();
  // 256 fits std::uint64_t, so the upper bound needs its own test; without it the cast below would
  // turn 256 into 0.
  if (!number || *number > std::numeric_limits<std::uint8_t>::max()) {
    return std::unexpected(out_of_range(value, "u8"));
  }
  return static_cast<std::uint8_t>(*number);
}

Read<bool> Boolean::read(const Value& value) {
  if (value.is_bool()) return value.as_bool();
  return std::unexpected(wrong_type(value, "a boolean"));
}

Read<std::vector<std::string>> TextList::read(const Value& value) {
  const auto* items = value.if_array();
  if (items == nullptr) return std::unexpected(wrong_type(value, "a sequence"));
  std::vector<std::string> texts;
  texts.reserve(items->size());
  for (const Value& item : *items) {
    const auto* text = item.if_string();
    // The error is built from the element and not from the list, and the texts read so far are
    // dropped. An empty array never gets here and gives an empty list.
    if (text == nullptr) return std::unexpected(wrong_type(item, "a string"));
    texts.push_back(*text);
  }
  return texts;
}

Read<platform::json::Object> JsonObject::read(const Value& value) {
  if (const auto* object = value.if_object()) return *object;
  return std::unexpected(wrong_type(value, "a map"));
}

}  // namespace kiv::field
