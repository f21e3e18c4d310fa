/*
 * Builds the refusals that the fact decoders return, each pairing a kind with a finished English
 * message. Text passed in is copied into the message, so an error outlives the key or value it
 * describes.
 */
#include "src/facts/decode_error.hpp"

#include <string>

namespace kiv {

std::string_view json_type_name(const platform::json::Value& value) {
  using platform::json::Kind;
  switch (value.kind()) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return "boolean";
    // Both integer kinds share one name, so a message does not depend on how the number is stored.
    case Kind::Unsigned:
    case Kind::Signed:
      return "integer";
    case Kind::Float:
      return "float";
    case Kind::String:
      return "string";
    case Kind::Array:
      return "sequence";
    case Kind::Object:
      return "map";
  }
  return "value";
}

DecodeError missing_field(std::string_view key) {
  std::string message = "missing field `";
  message += key;
  message += '`';
  return {DecodeError::MissingField, std::move(message)};
}

DecodeError wrong_type(const platform::json::Value& value, std::string_view expected) {
  std::string message = "invalid type: ";
  message += json_type_name(value);
  message += ", expected ";
  message += expected;
  return {DecodeError::WrongType, std::move(message)};
}

DecodeError out_of_range(const platform::json::Value& value, std::string_view expected) {
  std::string message = "invalid value: ";
  // Signed is tried first, so negatives print as they are; 9223372036854775808, one past the
  // signed maximum, needs the unsigned try.
  if (const auto number = value.to_int64()) {
    message += "integer `" + std::to_string(*number) + '`';
  } else if (const auto big = value.to_uint64()) {
    message += "integer `" + std::to_string(*big) + '`';
  } else {
    message += json_type_name(value);
  }
  message += ", expected ";
  message += expected;
  return {DecodeError::OutOfRange, std::move(message)};
}

// Five elements for a three-field record X give "invalid length 5, expected struct X with 3
// elements".
DecodeError wrong_length(std::size_t length, std::string_view expected) {
  std::string message = "invalid length " + std::to_string(length) + ", expected ";
  message += expected;
  return {DecodeError::WrongLength, std::move(message)};
}

// Takes no cause: StrOrList::read_element discards the object's own decode error.
DecodeError no_string_or_object_variant() {
  return {DecodeError::NoVariant, "data did not match any variant of untagged enum StrOr"};
}

}  // namespace kiv
