#pragma once
// The one decoder of fact bodies: it applies a record's description (record_description.hpp) to
// a JSON value. An object is read by key, an array by position; any other value fails.
//
// Object form: members are taken in written order; a key that names a field is read by the
// field's type and a refusal fails the record at once; other keys are skipped unexamined. Then
// every unset field is completed: required fails, optional is none, defaulted takes its default.
// Array form: element i stands for field i; missing trailing elements take their defaults, and
// the first one without a default fails the record, as does an array longer than the fields.

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/expected/propagate.hpp"
#include "platform/json/value.hpp"
#include "src/facts/decode_error.hpp"
#include "src/facts/field_types.hpp"
#include "src/facts/record_description.hpp"

namespace kiv {

namespace decode_detail {

template <typename Record>
inline constexpr std::size_t field_count =
    std::tuple_size_v<std::remove_cvref_t<decltype(RecordDescription<Record>::fields)>>;

template <typename Record>
consteval bool keys_are_distinct() {
  constexpr auto& fields = RecordDescription<Record>::fields;
  return []<std::size_t... I>(std::index_sequence<I...>) {
    const std::array<std::string_view, sizeof...(I)> keys{std::get<I>(fields).key...};
    for (std::size_t a = 0; a < keys.size(); ++a) {
      for (std::size_t b = a + 1; b < keys.size(); ++b) {
        if (keys[a] == keys[b]) return false;
      }
    }
    return true;
  }
  (std::make_index_sequence<field_count<Record>>{});
}

template <typename Record>
std::string struct_name() {
  std::string name = "struct ";
  name += RecordDescription<Record>::name;
  return name;
}

template <typename Record, std::size_t I>
bool read_field(Record& record, const platform::json::Value& value,
                std::optional<DecodeError>& failure) {
  constexpr auto& spec = std::get<I>(RecordDescription<Record>::fields);
  using FieldType = typename std::remove_cvref_t<decltype(spec)>::field_type;
  auto read = FieldType::read(value);
  if (!read) {
    failure = std::move(read.error());
    return false;
  }
  record.*(spec.member) = std::move(*read);
  return true;
}

// An absent key of the object form.
template <typename Record, std::size_t I>
bool complete_absent_key(Record& record, std::optional<DecodeError>& failure) {
  constexpr auto& spec = std::get<I>(RecordDescription<Record>::fields);
  if constexpr (spec.presence == Presence::Required) {
    failure = missing_field(spec.key);
    return false;
  } else if constexpr (spec.presence == Presence::Defaulted) {
    record.*(spec.member) = spec.fallback();
  }
  // Optional: the value-initialised none stays.
  return true;
}

// A missing trailing element of the array form: only a default fills it.
template <typename Record, std::size_t I>
bool complete_missing_element(Record& record, std::size_t length,
                              std::optional<DecodeError>& failure) {
  constexpr auto& spec = std::get<I>(RecordDescription<Record>::fields);
  if constexpr (spec.presence == Presence::Defaulted) {
    record.*(spec.member) = spec.fallback();
    return true;
  } else {
    failure = wrong_length(length, struct_name<Record>() + " with " +
                                       std::to_string(field_count<Record>) + " elements");
    return false;
  }
}

template <typename Record>
field::Read<Record> decode_object_form(const platform::json::Object& object);

template <typename Record>
field::Read<Record> decode_array_form(const platform::json::Array& items);

}  // namespace decode_detail

// The record that `value` describes, or why it does not. `value` is only read.
template <DescribedRecord Record>
field::Read<Record> decode_body(const platform::json::Value& value) {
  if (const auto* object = value.if_object()) {
    return decode_detail::decode_object_form<Record>(*object);
  }
  if constexpr (!EmbedsAnnotation<Record>) {
    if (const auto* items = value.if_array()) {
      return decode_detail::decode_array_form<Record>(*items);
    }
  }
  return std::unexpected(wrong_type(value, decode_detail::struct_name<Record>()));
}

// A fact body, which is always an object.
template <DescribedRecord Record>
field::Read<Record> decode_body(const platform::json::Object& body) {
  return decode_detail::decode_object_form<Record>(body);
}

namespace decode_detail {

template <typename Record>
field::Read<Record> decode_object_form(const platform::json::Object& object) {
  static_assert(keys_are_distinct<Record>(), "two fields of one record share a key");
  constexpr std::size_t count = field_count<Record>;
  constexpr auto& fields = RecordDescription<Record>::fields;
  Record record{};
  std::array<bool, count> seen{};
  std::optional<DecodeError> failure;
  for (const platform::json::Member& member : object) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((member.key == std::get<I>(fields).key &&
              (seen[I] = true, read_field<Record, I>(record, member.value, failure), true)) ||
             ...);
    }
    (std::make_index_sequence<count>{});
    if (failure) return std::unexpected(std::move(*failure));
  }
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)((seen[I] || complete_absent_key<Record, I>(record, failure)) && ...);
  }
  (std::make_index_sequence<count>{});
  if (failure) return std::unexpected(std::move(*failure));
  if constexpr (EmbedsAnnotation<Record>) {
    // The annotation's keys are none of the element's own, so reading them from the same object
    // (and skipping the element's keys there) sees exactly the entries the element left aside.
    constexpr auto embedded = RecordDescription<Record>::embedded;
    using Annotation = std::remove_cvref_t<decltype(record.*embedded)>;
    auto annotation = KIV_TRY(decode_object_form<Annotation>(object));
    record.*embedded = std::move(annotation);
  }
  return record;
}

template <typename Record>
field::Read<Record> decode_array_form(const platform::json::Array& items) {
  constexpr std::size_t count = field_count<Record>;
  if (items.size() > count) {
    return std::unexpected(wrong_length(
        items.size(), struct_name<Record>() + " with " + std::to_string(count) + " elements"));
  }
  Record record{};
  std::optional<DecodeError> failure;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)((I < items.size()
                ? read_field<Record, I>(record, items[I], failure)
                : complete_missing_element<Record, I>(record, items.size(), failure)) &&
           ...);
  }
  (std::make_index_sequence<count>{});
  if (failure) return std::unexpected(std::move(*failure));
  return record;
}

}  // namespace decode_detail

namespace field {

template <typename Record>
auto RecordList<Record>::read(const platform::json::Value& value) -> Read<type> {
  const auto* items = value.if_array();
  if (items == nullptr) return std::unexpected(wrong_type(value, "a sequence"));
  type records;
  records.reserve(items->size());
  for (const platform::json::Value& item : *items) {
    auto record = KIV_TRY(decode_body<Record>(item));
    records.push_back(std::move(record));
  }
  return records;
}

template <typename Record>
auto OptionalRecord<Record>::read(const platform::json::Value& value) -> Read<type> {
  if (value.is_null()) return std::nullopt;
  auto record = KIV_TRY(decode_body<Record>(value));
  return type(std::move(record));
}

template <typename Record, std::string Record::*TextField>
auto StrOrList<Record, TextField>::read_element(const platform::json::Value& value)
    -> Read<Record> {
  // A string never reads as an object nor an object as a string, so the order of the two tries
  // only matters for speed: strings are the common form.
  if (const auto* text = value.if_string()) {
    Record record{};
    record.*TextField = *text;
    return record;
  }
  if (const auto* object = value.if_object()) {
    if (auto record = decode_detail::decode_object_form<Record>(*object)) return record;
  }
  return std::unexpected(no_string_or_object_variant());
}

template <typename Record, std::string Record::*TextField>
auto StrOrList<Record, TextField>::read(const platform::json::Value& value) -> Read<type> {
  const auto* items = value.if_array();
  if (items == nullptr) return std::unexpected(wrong_type(value, "a sequence"));
  type records;
  records.reserve(items->size());
  for (const platform::json::Value& item : *items) {
    auto record = KIV_TRY(read_element(item));
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace field

}  // namespace kiv
