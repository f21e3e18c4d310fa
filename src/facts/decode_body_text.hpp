#pragma once
// The decoder of decode_body.hpp, applied to a body's JSON text instead of its JSON tree: the same
// descriptions, the same forms, the same refusals. The cursor is a BodyText, which checks the
// text as it reads (or, in tests, a cursor over a text checked before); whatever the decoder
// decides, a text that breaks a rule anywhere is left to the generic route (decode_text).
//
// Every reader leaves the cursor after the value it was given, refused or not, so that the object
// around it can still be read to its end. That matters for one case only: an object that names a
// record's key twice, which the JSON reader turns into its last value in its first place. Such an
// object, wherever it is met, gives Outcome::Generic, and the caller decodes the whole body the
// generic way. It also lets the cursor check every byte of a body that is refused.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/parse.hpp"
#include "src/facts/body_text.hpp"
#include "src/facts/decode_body.hpp"
#include "src/facts/field_types.hpp"
#include "src/facts/record_description.hpp"

namespace kiv::body_text {

template <typename Record, typename Text>
Outcome decode_value(Text& text, Record& record);
template <typename Record, typename Text>
Outcome decode_object(Text& text, Record& record);

namespace detail {

template <typename FieldType>
struct RecordListOf : std::false_type {};
template <typename Record>
struct RecordListOf<field::RecordList<Record>> : std::true_type {
  using record = Record;
};

template <typename FieldType>
struct OptionalRecordOf : std::false_type {};
template <typename Record>
struct OptionalRecordOf<field::OptionalRecord<Record>> : std::true_type {
  using record = Record;
};

template <typename FieldType>
struct StrOrListOf : std::false_type {};
template <typename Record, std::string Record::*TextField>
struct StrOrListOf<field::StrOrList<Record, TextField>> : std::true_type {
  using record = Record;
  static constexpr auto text_field = TextField;
};

template <typename Text>
Outcome refuse(Text& text) {
  text.skip_value();
  return Outcome::Refused;
}

// The integer readers take what Value::to_int64 and Value::to_uint64 take.
inline std::optional<std::int64_t> to_int64(Integer number) {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (!number.negative) {
    if (number.magnitude > kMax) return std::nullopt;
    return static_cast<std::int64_t>(number.magnitude);
  }
  if (number.magnitude == kMax + 1) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(number.magnitude);
}

inline std::optional<std::uint64_t> to_uint64(Integer number) {
  if (number.negative && number.magnitude != 0) return std::nullopt;
  return number.magnitude;
}

inline bool starts_integer(char c) {
  return c == '-' || (c >= '0' && c <= '9');
}

// One list of records; each element as decode_body<Record> reads it.
template <typename Record, typename Text, typename ReadElement>
Outcome read_list(Text& text, std::vector<Record>& out, ReadElement read_element) {
  if (text.peek() != '[') return refuse(text);
  text.enter();
  while (text.next_item()) {
    Record record{};
    const Outcome outcome = read_element(text, record);
    if (outcome == Outcome::Generic) return outcome;
    if (outcome == Outcome::Refused) {
      // The list fails whatever follows; nothing after this element can change that.
      while (text.next_item()) text.skip_value();
      return outcome;
    }
    out.push_back(std::move(record));
  }
  // The records live for the whole call: the slack that growing left is given back.
  out.shrink_to_fit();
  return Outcome::Decoded;
}

template <typename FieldType, typename Text>
Outcome read_field(Text& text, typename FieldType::type& out) {
  const char first = text.peek();
  if constexpr (std::is_same_v<FieldType, field::Text>) {
    if (first != '"') return refuse(text);
    text.read_string(out);
  } else if constexpr (std::is_same_v<FieldType, field::OptionalText>) {
    if (first == 'n') {
      text.read_null();
      out.reset();
    } else if (first == '"') {
      out.emplace();
      text.read_string(*out);
    } else {
      return refuse(text);
    }
  } else if constexpr (std::is_same_v<FieldType, field::Int64>) {
    if (!starts_integer(first)) return refuse(text);
    const auto number = to_int64(text.read_integer());
    if (!number) return Outcome::Refused;
    out = *number;
  } else if constexpr (std::is_same_v<FieldType, field::UInt64>) {
    if (!starts_integer(first)) return refuse(text);
    const auto number = to_uint64(text.read_integer());
    if (!number) return Outcome::Refused;
    out = *number;
  } else if constexpr (std::is_same_v<FieldType, field::UInt8>) {
    if (!starts_integer(first)) return refuse(text);
    const auto number = to_uint64(text.read_integer());
    if (!number || *number > std::numeric_limits<std::uint8_t>::max()) return Outcome::Refused;
    out = static_cast<std::uint8_t>(*number);
  } else if constexpr (std::is_same_v<FieldType, field::Boolean>) {
    if (first != 't' && first != 'f') return refuse(text);
    out = text.read_bool();
  } else if constexpr (std::is_same_v<FieldType, field::TextList>) {
    if (first != '[') return refuse(text);
    text.enter();
    out.clear();
    while (text.next_item()) {
      if (text.peek() != '"') {
        text.skip_value();
        while (text.next_item()) text.skip_value();
        return Outcome::Refused;
      }
      text.read_string(out.emplace_back());
    }
    out.shrink_to_fit();
  } else if constexpr (std::is_same_v<FieldType, field::JsonObject>) {
    if (first != '{') return refuse(text);
    // Kept whole: the JSON reader builds it from its own text, which it reads as it would inside
    // the body (the body's nesting limit held for it there, and holds for it alone).
    const char* start = text.position();
    text.skip_value();
    if (text.failed()) return Outcome::Generic;
    auto parsed = platform::json::parse(
        std::string_view(start, static_cast<std::size_t>(text.position() - start)));
    if (!parsed || !parsed->is_object()) return Outcome::Generic;
    out = std::move(*parsed->if_object());
  } else if constexpr (RecordListOf<FieldType>::value) {
    using Element = typename RecordListOf<FieldType>::record;
    out.clear();
    return read_list(text, out, [](auto& t, Element& r) { return decode_value(t, r); });
  } else if constexpr (OptionalRecordOf<FieldType>::value) {
    using Element = typename OptionalRecordOf<FieldType>::record;
    if (first == 'n') {
      text.read_null();
      out.reset();
      return Outcome::Decoded;
    }
    Element record{};
    const Outcome outcome = decode_value(text, record);
    if (outcome == Outcome::Decoded) out.emplace(std::move(record));
    return outcome;
  } else if constexpr (StrOrListOf<FieldType>::value) {
    using Element = typename StrOrListOf<FieldType>::record;
    out.clear();
    return read_list(text, out, [](auto& t, Element& r) {
      const char c = t.peek();
      if (c == '"') {
        t.read_string(r.*(StrOrListOf<FieldType>::text_field));
        return Outcome::Decoded;
      }
      if (c == '{') return decode_object(t, r);
      return refuse(t);
    });
  } else {
    static_assert(sizeof(FieldType) == 0, "a field type without a text reader");
  }
  return Outcome::Decoded;
}

template <typename Record>
inline constexpr std::size_t field_count = decode_detail::field_count<Record>;

// The fields of `Record` against one key: Decoded when none matched (the value is skipped), else
// what reading the value gave; `matched` tells the two apart.
template <typename Record, typename Text>
Outcome read_member(Text& text, std::string_view key, Record& record,
                    std::array<bool, field_count<Record>>& seen, bool skip, bool& matched) {
  constexpr auto& fields = RecordDescription<Record>::fields;
  Outcome outcome = Outcome::Decoded;
  matched = [&]<std::size_t... I>(std::index_sequence<I...>) {
    return ((key == std::get<I>(fields).key &&
             (
                 outcome =
                     [&] {
                       if (seen[I]) return Outcome::Generic;
                       seen[I] = true;
                       if (skip) {
                         text.skip_value();
                         return Outcome::Decoded;
                       }
                       using FieldType =
                           typename std::remove_cvref_t<decltype(std::get<I>(fields))>::field_type;
                       return read_field<FieldType>(text, record.*(std::get<I>(fields).member));
                     }(),
                 true)) ||
            ...);
  }
  (std::make_index_sequence<field_count<Record>>{});
  return outcome;
}

// The object form's last step: unset fields take none or their default, or fail the record.
template <typename Record>
bool complete(Record& record, const std::array<bool, field_count<Record>>& seen) {
  constexpr auto& fields = RecordDescription<Record>::fields;
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return ([&] {
      constexpr auto& spec = std::get<I>(fields);
      if (seen[I]) return true;
      if constexpr (spec.presence == Presence::Required) {
        return false;
      } else if constexpr (spec.presence == Presence::Defaulted) {
        record.*(spec.member) = spec.fallback();
      }
      return true;
    }() && ...);
  }
  (std::make_index_sequence<field_count<Record>>{});
}

template <typename Record>
auto& annotation_of(Record& record) {
  return record.*(RecordDescription<Record>::embedded);
}

}  // namespace detail

// The object form; the cursor is at '{'.
template <typename Record, typename Text>
Outcome decode_object(Text& text, Record& record) {
  static_assert(decode_detail::keys_are_distinct<Record>(), "two fields of one record share a key");
  std::array<bool, detail::field_count<Record>> seen{};
  bool refused = false;
  std::string buffer;
  std::string_view key;
  text.enter();
  if constexpr (EmbedsAnnotation<Record>) {
    auto& annotation = detail::annotation_of(record);
    using Annotation = std::remove_cvref_t<decltype(annotation)>;
    std::array<bool, detail::field_count<Annotation>> annotation_seen{};
    while (text.next_key(buffer, key)) {
      bool matched = false;
      Outcome outcome = detail::read_member(text, key, record, seen, refused, matched);
      if (!matched) {
        outcome = detail::read_member(text, key, annotation, annotation_seen, refused, matched);
        if (!matched) text.skip_value();
      }
      if (outcome == Outcome::Generic) return outcome;
      refused = refused || outcome == Outcome::Refused;
    }
    if (refused || !detail::complete(record, seen) ||
        !detail::complete(annotation, annotation_seen)) {
      return Outcome::Refused;
    }
  } else {
    while (text.next_key(buffer, key)) {
      bool matched = false;
      const Outcome outcome = detail::read_member(text, key, record, seen, refused, matched);
      if (!matched) text.skip_value();
      if (outcome == Outcome::Generic) return outcome;
      refused = refused || outcome == Outcome::Refused;
    }
    if (refused || !detail::complete(record, seen)) return Outcome::Refused;
  }
  return Outcome::Decoded;
}

// The array form; the cursor is at '['.
template <typename Record, typename Text>
Outcome decode_array(Text& text, Record& record) {
  constexpr auto& fields = RecordDescription<Record>::fields;
  constexpr std::size_t count = detail::field_count<Record>;
  text.enter();
  std::size_t read = 0;
  Outcome outcome = Outcome::Decoded;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (void)(([&] {
      if (!text.next_item()) return false;
      ++read;
      using FieldType = typename std::remove_cvref_t<decltype(std::get<I>(fields))>::field_type;
      outcome = detail::read_field<FieldType>(text, record.*(std::get<I>(fields).member));
      return outcome == Outcome::Decoded;
    }() && ...));
  }
  (std::make_index_sequence<count>{});
  if (outcome == Outcome::Generic) return outcome;
  if (outcome == Outcome::Refused || read < count) {
    // The array's end was reached when fewer elements than fields were read without a refusal.
    const bool ended = outcome == Outcome::Decoded;
    if (!ended) {
      while (text.next_item()) text.skip_value();
      return Outcome::Refused;
    }
    // Missing trailing elements: only defaults fill them.
    const bool filled = [&]<std::size_t... I>(std::index_sequence<I...>) {
      return ([&] {
        constexpr auto& spec = std::get<I>(fields);
        if (I < read) return true;
        if constexpr (spec.presence == Presence::Defaulted) {
          record.*(spec.member) = spec.fallback();
          return true;
        } else {
          return false;
        }
      }() && ...);
    }
    (std::make_index_sequence<count>{});
    return filled ? Outcome::Decoded : Outcome::Refused;
  }
  // Every field read: the array must end here.
  if (text.next_item()) {
    do {
      text.skip_value();
    } while (text.next_item());
    return Outcome::Refused;
  }
  return Outcome::Decoded;
}

// As decode_body<Record> of a JSON value: an object, or an array where the record has that form.
template <typename Record, typename Text>
Outcome decode_value(Text& text, Record& record) {
  const char first = text.peek();
  if (first == '{') return decode_object(text, record);
  if constexpr (!EmbedsAnnotation<Record>) {
    if (first == '[') return decode_array(text, record);
  }
  return detail::refuse(text);
}

// A whole body read in one pass: Decoded, Refused, or Generic when the text is not one that
// check_body_text vouches for, or names a record's key twice. `record` starts value-initialized;
// after Generic or Refused it holds whatever was read.
template <typename Record>
Outcome decode_text(std::string_view body, Record& record) {
  BodyText text(body);
  if (text.peek() != '{') return Outcome::Generic;
  const Outcome outcome = decode_object(text, record);
  if (outcome == Outcome::Generic || !text.finish()) return Outcome::Generic;
  return outcome;
}

}  // namespace kiv::body_text
