#pragma once
// The one datum of the query language. A value owns its payload outright: copying copies deeply
// and nothing is shared. Lists and records can nest arbitrarily deep (decoded documents), so
// destruction and copying walk the tree with an explicit stack, never by recursion.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "druvo/quantity/quantity.hpp"
#include "druvo/temporal/duration.hpp"
#include "druvo/temporal/instant.hpp"

namespace druvo {

// In variant order; also the order of the type names the language shows.
enum class ValueKind : std::uint8_t {
  Null,
  Bool,
  Int,
  Float,
  Text,
  List,
  Record,
  Instant,
  Duration,
  Quantity,
};

// "null", "bool", "int", ... indexed by kind.
std::string_view value_type_name(ValueKind kind);

struct RecordEntry;

class Value {
 public:
  struct Null {
    friend bool operator==(Null, Null) = default;
  };
  using List = std::vector<Value>;
  using Record = std::vector<RecordEntry>;  // insertion order is display order; names may repeat

  // The constructors and makers are defined after RecordEntry: clang instantiates the payload's
  // constexpr members where they are first used, and there RecordEntry must be complete.
  Value();  // null
  static Value null();
  static Value boolean(bool value);
  static Value integer(std::int64_t value);
  static Value floating(double value);
  static Value text(std::string value);
  static Value list(List items);
  static Value record(Record entries);
  static Value instant(Instant value);
  static Value duration(Duration value);
  static Value quantity(Quantity value);

  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value();

  ValueKind kind() const { return static_cast<ValueKind>(payload_.index()); }
  std::string_view type_name() const { return value_type_name(kind()); }

  bool is_null() const { return kind() == ValueKind::Null; }
  bool is_bool() const { return kind() == ValueKind::Bool; }
  bool is_int() const { return kind() == ValueKind::Int; }
  bool is_float() const { return kind() == ValueKind::Float; }
  bool is_text() const { return kind() == ValueKind::Text; }
  bool is_list() const { return kind() == ValueKind::List; }
  bool is_record() const { return kind() == ValueKind::Record; }
  bool is_instant() const { return kind() == ValueKind::Instant; }
  bool is_duration() const { return kind() == ValueKind::Duration; }
  bool is_quantity() const { return kind() == ValueKind::Quantity; }

  // Accessors of the payload; asking for another kind than the value holds is a bug.
  bool as_bool() const { return std::get<1>(payload_); }
  std::int64_t as_int() const { return std::get<2>(payload_); }
  double as_float() const { return std::get<3>(payload_); }
  const std::string& as_text() const { return std::get<4>(payload_); }
  std::string& as_text() { return std::get<4>(payload_); }
  const List& as_list() const { return std::get<5>(payload_); }
  List& as_list() { return std::get<5>(payload_); }
  const Record& as_record() const { return std::get<6>(payload_); }
  Record& as_record() { return std::get<6>(payload_); }
  const Instant& as_instant_payload() const { return std::get<7>(payload_); }
  const Duration& as_duration() const { return std::get<8>(payload_); }
  const Quantity& as_quantity() const { return std::get<9>(payload_); }

  // Structural equality (not the language's loose equality): same kind, same payload, floats
  // compared by value. Iterative.
  friend bool operator==(const Value& left, const Value& right);

 private:
  using Payload = std::variant<Null, bool, std::int64_t, double, std::string, List, Record, Instant,
                               Duration, Quantity>;
  explicit Value(Payload payload);

  // True for a list or record that holds anything.
  bool has_children() const;
  // Moves every child (list item or entry value) out into `out`, leaving empty containers.
  void take_children(std::vector<Value>& out);

  Payload payload_;
};

struct RecordEntry {
  std::string name;
  Value value;

  friend bool operator==(const RecordEntry&, const RecordEntry&) = default;
};

inline Value::Value() = default;
inline Value::Value(Value&& other) noexcept = default;
inline Value::Value(Payload payload) : payload_(std::move(payload)) {}
inline Value Value::null() {
  return Value();
}
inline Value Value::boolean(bool value) {
  return Value(Payload(std::in_place_index<1>, value));
}
inline Value Value::integer(std::int64_t value) {
  return Value(Payload(std::in_place_index<2>, value));
}
inline Value Value::floating(double value) {
  return Value(Payload(std::in_place_index<3>, value));
}
inline Value Value::text(std::string value) {
  return Value(Payload(std::in_place_index<4>, std::move(value)));
}
inline Value Value::list(List items) {
  return Value(Payload(std::in_place_index<5>, std::move(items)));
}
inline Value Value::record(Record entries) {
  return Value(Payload(std::in_place_index<6>, std::move(entries)));
}
inline Value Value::instant(Instant value) {
  return Value(Payload(std::in_place_index<7>, value));
}
inline Value Value::duration(Duration value) {
  return Value(Payload(std::in_place_index<8>, value));
}
inline Value Value::quantity(Quantity value) {
  return Value(Payload(std::in_place_index<9>, std::move(value)));
}

}  // namespace druvo
