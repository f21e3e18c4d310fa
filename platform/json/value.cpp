#include "platform/json/value.hpp"

#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

namespace platform::json {

namespace {

[[noreturn]] void wrong_kind(const char* wanted) {
  throw std::logic_error(std::string("json value is not ") + wanted);
}

}  // namespace

Value Value::from_signed(std::int64_t number) noexcept {
  Value value;
  value.kind_ = Kind::Signed;
  value.signed_ = number;
  return value;
}

Value::Value(const Value& other) : kind_(Kind::Null) {
  try {
    copy_tree(other);
  } catch (...) {
    release();
    throw;
  }
}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    Value copy(other);
    release();
    steal(copy);
  }
  return *this;
}

void Value::release() noexcept {
  if (holds_nested()) {
    release_tree();
  } else {
    release_shallow();
  }
}

// Frees this value's own storage; any children must be leaves or empty containers by now.
void Value::release_shallow() noexcept {
  switch (kind_) {
    case Kind::String:
      string_.~basic_string();
      break;
    case Kind::Array:
      array_.~Array();
      break;
    case Kind::Object:
      object_.~Object();
      break;
    default:
      break;
  }
  kind_ = Kind::Null;
}

bool Value::holds_nested() const noexcept {
  if (kind_ == Kind::Array) {
    for (const Value& item : array_) {
      if (item.kind_ == Kind::Array || item.kind_ == Kind::Object) return true;
    }
  } else if (kind_ == Kind::Object) {
    for (const Member& member : object_) {
      if (member.value.kind_ == Kind::Array || member.value.kind_ == Kind::Object) return true;
    }
  }
  return false;
}

// Moves every nested container out to a worklist before freeing its parent, so that freeing never
// descends more than one level, however deep the tree.
void Value::release_tree() noexcept {
  std::vector<Value> pending;
  auto detach_children = [&pending](Value& container) {
    auto detach = [&pending](Value& child) {
      if (child.kind_ == Kind::Array || child.kind_ == Kind::Object) {
        pending.emplace_back(std::move(child));
      }
    };
    // Last child first, so that the worklist hands them back in order.
    if (container.kind_ == Kind::Array) {
      for (std::size_t i = container.array_.size(); i-- > 0;) detach(container.array_[i]);
    } else if (container.kind_ == Kind::Object) {
      for (std::size_t i = container.object_.size(); i-- > 0;) {
        detach(container.object_.members_[i].value);
      }
    }
  };
  detach_children(*this);
  release_shallow();
  while (!pending.empty()) {
    Value next(std::move(pending.back()));
    pending.pop_back();
    detach_children(next);
    next.release_shallow();
  }
}

// Turns a null *this into an empty container of the same kind as `container`.
void Value::make_empty_like(const Value& container) noexcept {
  if (container.kind_ == Kind::Array) {
    new (&array_) Array();
  } else {
    new (&object_) Object();
  }
  kind_ = container.kind_;
}

// Requires *this to be null. Containers are copied level by level from a worklist; each copy's
// storage is reserved in full before its children are placed, so the addresses kept in the
// worklist stay valid. Scalars and strings are copied on the spot.
void Value::copy_tree(const Value& source) {
  switch (source.kind_) {
    case Kind::Null:
      break;
    case Kind::Bool:
      bool_ = source.bool_;
      break;
    case Kind::Unsigned:
      unsigned_ = source.unsigned_;
      break;
    case Kind::Signed:
      signed_ = source.signed_;
      break;
    case Kind::Float:
      float_ = source.float_;
      break;
    case Kind::String:
      new (&string_) std::string(source.string_);
      break;
    case Kind::Array:
    case Kind::Object:
      copy_containers(source);
      return;
  }
  kind_ = source.kind_;
}

// Requires *this to be null and `source` a container.
void Value::copy_containers(const Value& source) {
  struct Job {
    const Value* from;
    Value* to;
  };
  std::vector<Job> jobs;
  auto place = [&jobs](const Value& from, Value& to) {
    if (from.kind_ == Kind::Array || from.kind_ == Kind::Object) {
      to.make_empty_like(from);
      jobs.push_back({&from, &to});
    } else {
      to.copy_tree(from);
    }
  };
  place(source, *this);
  while (!jobs.empty()) {
    Job job = jobs.back();
    jobs.pop_back();
    if (job.from->kind_ == Kind::Array) {
      const Array& from = job.from->array_;
      Array& to = job.to->array_;
      to.reserve(from.size());
      for (const Value& item : from) {
        to.emplace_back();
        place(item, to.back());
      }
    } else {
      // The source's keys are already distinct: append without the duplicate check.
      const Object& from = job.from->object_;
      Object& to = job.to->object_;
      to.members_.reserve(from.size());
      for (const Member& member : from) {
        to.members_.push_back(Member{member.key, Value()});
        place(member.value, to.members_.back().value);
      }
      to.copy_index_from(from);
    }
  }
}

bool Value::as_bool() const {
  if (kind_ != Kind::Bool) wrong_kind("a bool");
  return bool_;
}

std::uint64_t Value::as_unsigned() const {
  if (kind_ != Kind::Unsigned) wrong_kind("an unsigned integer");
  return unsigned_;
}

std::int64_t Value::as_signed() const {
  if (kind_ != Kind::Signed) wrong_kind("a signed integer");
  return signed_;
}

double Value::as_float() const {
  if (kind_ != Kind::Float) wrong_kind("a float");
  return float_;
}

const std::string& Value::as_string() const {
  if (kind_ != Kind::String) wrong_kind("a string");
  return string_;
}

const Array& Value::as_array() const {
  if (kind_ != Kind::Array) wrong_kind("an array");
  return array_;
}

Array& Value::as_array() {
  if (kind_ != Kind::Array) wrong_kind("an array");
  return array_;
}

const Object& Value::as_object() const {
  if (kind_ != Kind::Object) wrong_kind("an object");
  return object_;
}

Object& Value::as_object() {
  if (kind_ != Kind::Object) wrong_kind("an object");
  return object_;
}

const std::string* Value::if_string() const noexcept {
  return kind_ == Kind::String ? &string_ : nullptr;
}

const Array* Value::if_array() const noexcept {
  return kind_ == Kind::Array ? &array_ : nullptr;
}

Array* Value::if_array() noexcept {
  return kind_ == Kind::Array ? &array_ : nullptr;
}

const Object* Value::if_object() const noexcept {
  return kind_ == Kind::Object ? &object_ : nullptr;
}

Object* Value::if_object() noexcept {
  return kind_ == Kind::Object ? &object_ : nullptr;
}

std::optional<std::int64_t> Value::to_int64() const noexcept {
  if (kind_ == Kind::Signed) return signed_;
  if (kind_ == Kind::Unsigned &&
      unsigned_ <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(unsigned_);
  }
  return std::nullopt;
}

std::optional<std::uint64_t> Value::to_uint64() const noexcept {
  if (kind_ == Kind::Unsigned) return unsigned_;
  if (kind_ == Kind::Signed && signed_ >= 0) return static_cast<std::uint64_t>(signed_);
  return std::nullopt;
}

const Value* Value::find(std::string_view key) const noexcept {
  return kind_ == Kind::Object ? object_.find(key) : nullptr;
}

Value* Value::find(std::string_view key) noexcept {
  return kind_ == Kind::Object ? object_.find(key) : nullptr;
}

}  // namespace platform::json
