#pragma once
// How a record is described to the decoder: its name, and its fields in declaration order, each
// with a JSON key, a field type (field_types.hpp) and a presence rule.
//
// A record type R is described by specialising RecordDescription<R> with
//   static constexpr std::string_view name;  // as failure messages name it ("struct " + name)
//   static constexpr std::tuple fields;      // built with required/optional/defaulted below
// and, for the reference elements only,
//   static constexpr auto embedded;          // member pointer to an EdgeAnnot read from the
//                                            // element's own object; such records have no
//                                            // array form
// Field keys are compared as bytes; a key that no field names is skipped unexamined.

#include <optional>
#include <string_view>
#include <type_traits>

namespace kiv {

enum class Presence : unsigned char {
  // Absent key, or missing array element: the record fails.
  Required,
  // Absent key: none. Missing array element: the record fails. Only for std::optional fields.
  Optional,
  // Absent key or missing trailing array element: the default. A null is still read by the
  // field's type, so it fails unless the type takes null.
  Defaulted,
};

template <typename Record, typename FieldType>
struct FieldSpec {
  using record_type = Record;
  using field_type = FieldType;
  using value_type = typename FieldType::type;

  std::string_view key;
  value_type Record::*member;
  Presence presence;
  value_type (*fallback)();  // the default of a Defaulted field, else null
};

template <typename T>
T value_initialised() {
  return T{};
}

template <typename T>
inline constexpr bool is_optional_v = false;
template <typename T>
inline constexpr bool is_optional_v<std::optional<T>> = true;

template <typename FieldType, typename Record>
constexpr FieldSpec<Record, FieldType> required(std::string_view key,
                                                typename FieldType::type Record::*member) {
  return {key, member, Presence::Required, nullptr};
}

template <typename FieldType, typename Record>
constexpr FieldSpec<Record, FieldType> optional(std::string_view key,
                                                typename FieldType::type Record::*member) {
  static_assert(is_optional_v<typename FieldType::type>, "an optional field holds a none");
  return {key, member, Presence::Optional, nullptr};
}

// Defaults to the value-initialised field (empty text or list, false, none) unless `fallback`
// says otherwise.
template <typename FieldType, typename Record>
constexpr FieldSpec<Record, FieldType> defaulted(
    std::string_view key, typename FieldType::type Record::*member,
    typename FieldType::type (*fallback)() = &value_initialised<typename FieldType::type>) {
  return {key, member, Presence::Defaulted, fallback};
}

template <typename Record>
struct RecordDescription;  // specialised beside each record

template <typename Record>
concept DescribedRecord = requires {
  RecordDescription<Record>::name;
  RecordDescription<Record>::fields;
};

template <typename Record>
concept EmbedsAnnotation = requires {
  RecordDescription<Record>::embedded;
};

}  // namespace kiv
