#pragma once
// The JSON value that every reader and writer of the module shares: fact and state blobs, the
// compact body text of the index, decoded query input and tailoring files.
//
// Numbers keep the kind the text gave them: `Kind::Unsigned` for integers written without a minus
// sign, `Kind::Signed` for integers written with one, `Kind::Float` for everything else. Objects
// keep their members in the order of first appearance.
//
// Trees may be arbitrarily deep when built by code, so destruction, copying and comparison walk
// them with explicit stacks rather than recursion.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform::json {

enum class Kind : std::uint8_t { Null, Bool, Unsigned, Signed, Float, String, Array, Object };

class Value;
struct Member;

// What Value builds an integer from; char is left out so that a stray character is not taken for
// a number.
template <typename T>
concept IntegerNumber = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

using Array = std::vector<Value>;

// Members in the order of their first insertion. Small objects are searched linearly; from sixteen
// members on an object keeps a hash index of its keys, so that lookups and the duplicate check of
// each insertion stay constant time for large objects without costing the many small ones.
class Object {
 public:
  using const_iterator = std::vector<Member>::const_iterator;

  Object() noexcept = default;
  // Both take the members in order; a repeated key keeps its first place and its last value.
  Object(std::initializer_list<Member> members);
  explicit Object(std::vector<Member> members);
  Object(const Object& other);
  // These, the destructor and the accessors below are defined after Member: clang instantiates the
  // vector's constexpr members where they are first used, and there Member must be complete.
  Object(Object&& other) noexcept;
  ~Object();
  Object& operator=(const Object& other);
  Object& operator=(Object&& other) noexcept;

  std::size_t size() const noexcept;
  bool empty() const noexcept;
  const_iterator begin() const noexcept;
  const_iterator end() const noexcept;
  // The member at `position` in stored order; `position` must be below size().
  const Member& at(std::size_t position) const;
  Value& value_at(std::size_t position);

  const Value* find(std::string_view key) const noexcept;
  Value* find(std::string_view key) noexcept;
  bool contains(std::string_view key) const noexcept { return find(key) != nullptr; }

  // A new key is appended; a key already present keeps its place and takes the new value.
  Value& insert_or_assign(std::string key, Value value);
  // Removes the member and closes the gap, keeping the order of the others.
  bool erase(std::string_view key);
  void reserve(std::size_t capacity);
  void clear() noexcept;

 private:
  friend class Value;
  // Open addressing with linear probing over member positions (see object.cpp).
  struct Index {
    std::vector<std::uint32_t> slots;
    std::size_t probe(const std::vector<Member>& members, std::string_view key,
                      std::size_t hash) const noexcept;
  };
  std::size_t position_of(std::string_view key) const noexcept;
  bool rebuild_index();
  bool has_repeated_keys();
  void copy_index_from(const Object& other);

  std::vector<Member> members_;
  std::unique_ptr<Index> index_;
};

class Value {
 public:
  Value() noexcept : kind_(Kind::Null) {}
  Value(std::nullptr_t) noexcept : kind_(Kind::Null) {}
  Value(bool flag) noexcept : kind_(Kind::Bool), bool_(flag) {}
  // Negative integers become `Kind::Signed`, all others `Kind::Unsigned`, as the reader does.
  template <IntegerNumber T>
  Value(T number) noexcept {
    if constexpr (std::is_signed_v<T>) {
      if (number < 0) {
        kind_ = Kind::Signed;
        signed_ = number;
        return;
      }
    }
    kind_ = Kind::Unsigned;
    unsigned_ = static_cast<std::uint64_t>(number);
  }
  Value(double number) noexcept : kind_(Kind::Float), float_(number) {}
  Value(std::string text) : kind_(Kind::String), string_(std::move(text)) {}
  Value(std::string_view text) : kind_(Kind::String), string_(text) {}
  Value(const char* text) : kind_(Kind::String), string_(text) {}
  Value(Array items) noexcept : kind_(Kind::Array), array_(std::move(items)) {}
  Value(Object members) noexcept : kind_(Kind::Object), object_(std::move(members)) {}

  // `Kind::Signed` whatever the sign: the reader's "-0" is the signed integer 0.
  static Value from_signed(std::int64_t number) noexcept;

  ~Value() {
    if (kind_ >= Kind::String) release();
  }
  Value(const Value& other);
  // Inline: the reader moves every value at least once.
  Value(Value&& other) noexcept : kind_(Kind::Null) { steal(other); }
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      if (kind_ >= Kind::String) {
        // `other` may live inside this tree; detach it before the tree goes.
        Value taken(std::move(other));
        release();
        steal(taken);
      } else {
        steal(other);
      }
    }
    return *this;
  }

  Kind kind() const noexcept { return kind_; }
  bool is_null() const noexcept { return kind_ == Kind::Null; }
  bool is_bool() const noexcept { return kind_ == Kind::Bool; }
  bool is_unsigned() const noexcept { return kind_ == Kind::Unsigned; }
  bool is_signed() const noexcept { return kind_ == Kind::Signed; }
  bool is_integer() const noexcept { return is_unsigned() || is_signed(); }
  bool is_float() const noexcept { return kind_ == Kind::Float; }
  bool is_string() const noexcept { return kind_ == Kind::String; }
  bool is_array() const noexcept { return kind_ == Kind::Array; }
  bool is_object() const noexcept { return kind_ == Kind::Object; }

  // Checked access: asking for another kind than the value holds is a programming error and
  // throws std::logic_error. Test the kind first, or use the if_ forms.
  bool as_bool() const;
  std::uint64_t as_unsigned() const;
  std::int64_t as_signed() const;
  double as_float() const;
  const std::string& as_string() const;
  const Array& as_array() const;
  Array& as_array();
  const Object& as_object() const;
  Object& as_object();

  // Null when the value is of another kind.
  const std::string* if_string() const noexcept;
  const Array* if_array() const noexcept;
  Array* if_array() noexcept;
  const Object* if_object() const noexcept;
  Object* if_object() noexcept;

  // An integer of either kind whose value fits the target type; none for anything else.
  std::optional<std::int64_t> to_int64() const noexcept;
  std::optional<std::uint64_t> to_uint64() const noexcept;

  // The member's value when this is an object holding `key`, else null.
  const Value* find(std::string_view key) const noexcept;
  Value* find(std::string_view key) noexcept;

 private:
  void release() noexcept;
  void release_tree() noexcept;
  void release_shallow() noexcept;
  void copy_tree(const Value& source);
  void copy_containers(const Value& source);
  void steal(Value& other) noexcept {
    switch (other.kind_) {
      case Kind::String:
        new (&string_) std::string(std::move(other.string_));
        other.string_.~basic_string();
        break;
      case Kind::Array:
        new (&array_) Array(std::move(other.array_));
        other.array_.~Array();
        break;
      case Kind::Object:
        new (&object_) Object(std::move(other.object_));
        other.object_.~Object();
        break;
      case Kind::Bool:
        bool_ = other.bool_;
        break;
      case Kind::Unsigned:
        unsigned_ = other.unsigned_;
        break;
      case Kind::Signed:
        signed_ = other.signed_;
        break;
      case Kind::Float:
        float_ = other.float_;
        break;
      case Kind::Null:
        break;
    }
    kind_ = other.kind_;
    other.kind_ = Kind::Null;
  }
  bool holds_nested() const noexcept;
  void make_empty_like(const Value& container) noexcept;

  friend bool operator==(const Value& left, const Value& right);

  Kind kind_;
  union {
    bool bool_;
    std::uint64_t unsigned_;
    std::int64_t signed_;
    double float_;
    std::string string_;
    Array array_;
    Object object_;
  };
};

struct Member {
  // User-provided, so that value-initialisation does not first zero the whole member.
  Member() noexcept {}
  Member(std::string key_text, Value member_value) noexcept
      : key(std::move(key_text)), value(std::move(member_value)) {}

  std::string key;
  Value value;
};

inline Object::Object(Object&& other) noexcept = default;
inline Object::~Object() = default;
inline Object& Object::operator=(Object&& other) noexcept {
  // `other` may live inside this object; take it before the old members go.
  Object taken(std::move(other));
  members_ = std::move(taken.members_);
  index_ = std::move(taken.index_);
  return *this;
}
inline std::size_t Object::size() const noexcept {
  return members_.size();
}
inline bool Object::empty() const noexcept {
  return members_.empty();
}
inline Object::const_iterator Object::begin() const noexcept {
  return members_.begin();
}
inline Object::const_iterator Object::end() const noexcept {
  return members_.end();
}

// Structural equality: same kinds and contents, object members compared in stored order.
// Integers compare by value across the two integer kinds (so "-0" equals 0); an integer never
// equals a float.
bool operator==(const Value& left, const Value& right);
bool operator==(const Object& left, const Object& right);
inline bool operator==(const Member& left, const Member& right) {
  return left.key == right.key && left.value == right.value;
}

}  // namespace platform::json
