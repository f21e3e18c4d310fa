#pragma once
// Why a fact body did not decode into its record. The model drops such facts without a word, so
// nothing reads these values beyond tests and debugging; they say what went wrong and where.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json/value.hpp"

namespace kiv {

struct DecodeError {
  enum class Kind : std::uint8_t {
    MissingField,  // a required key is absent
    WrongType,     // a value of another JSON type than the field's
    OutOfRange,    // an integer that the field's width cannot hold
    WrongLength,   // an array form with too few or too many elements
    NoVariant,     // an element that is neither of the two forms a list accepts
  };
  using enum Kind;

  Kind kind = WrongType;
  std::string message;

  bool operator==(const DecodeError&) const = default;
};

// The JSON type of `value` as the messages name it ("null", "boolean", "integer", "float",
// "string", "sequence", "map").
std::string_view json_type_name(const platform::json::Value& value);

DecodeError missing_field(std::string_view key);
// `expected` names what the field accepts, such as "a string" or "struct EdgeBody".
DecodeError wrong_type(const platform::json::Value& value, std::string_view expected);
DecodeError out_of_range(const platform::json::Value& value, std::string_view expected);
DecodeError wrong_length(std::size_t length, std::string_view expected);
// A list element that is neither a string nor an object that decodes.
DecodeError no_string_or_object_variant();

}  // namespace kiv
