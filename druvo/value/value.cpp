/*
 * Destroys, copies and compares nested values with work lists on the heap instead of recursion, so
 * deep nesting does not use up the call stack. Lists and records are opened one level at a time,
 * while scalars and empty containers are handled directly through the payload.
 */
#include "druvo/value/value.hpp"

#include <array>

namespace druvo {

std::string_view value_type_name(ValueKind kind) {
  // The kind indexes this table without a range check, so the names must stay in the order of the
  // ValueKind enumerators, and a new kind needs its name here.
  static constexpr std::array<std::string_view, 10> kNames = {
      "null", "bool", "int", "float", "text", "list", "record", "instant", "duration", "quantity"};
  return kNames[static_cast<std::size_t>(kind)];
}

// Empty containers count as childless, which lets the destructor and the copy constructor take
// their short path for them.
bool Value::has_children() const {
  if (const auto* items = std::get_if<List>(&payload_)) return !items->empty();
  if (const auto* entries = std::get_if<Record>(&payload_)) return !entries->empty();
  return false;
}

// Clearing the container after its children are moved out matters: the destructor of this value
// then finds nothing left to descend into. Record names are dropped with their entries.
void Value::take_children(std::vector<Value>& out) {
  if (auto* items = std::get_if<List>(&payload_)) {
    for (Value& item : *items) out.push_back(std::move(item));
    items->clear();
  } else if (auto* entries = std::get_if<Record>(&payload_)) {
    for (RecordEntry& entry : *entries) out.push_back(std::move(entry.value));
    entries->clear();
  }
}

Value::~Value() {
  if (!has_children()) return;
  // Flatten the subtree onto a heap stack so that each value destroyed here is shallow.
  std::vector<Value> pending;
  take_children(pending);
  while (!pending.empty()) {
    // The value is moved out before the pop because take_children pushes onto the same vector. For
    // [[1, 2], 3], 3 goes first, then [1, 2] puts 1 and 2 on the stack and dies empty.
    Value last = std::move(pending.back());
    pending.pop_back();
    last.take_children(pending);
  }
}

Value::Value(const Value& other) {
  if (!other.has_children()) {
    payload_ = other.payload_;
    return;
  }
  // Copy containers level by level: each work item is a source container whose copy is being
  // filled at `target`. Scalars are copied as they are met.
  struct Work {
    const Value* source;
    Value* target;
  };
  std::vector<Work> work{{&other, this}};
  while (!work.empty()) {
    const Work item = work.back();
    work.pop_back();
    if (const auto* items = std::get_if<List>(&item.source->payload_)) {
      List& copy = item.target->payload_.emplace<List>();
      // Sized once, before any pointer into it is queued. Growing it later could reallocate and
      // leave the queued targets dangling.
      copy.resize(items->size());
      for (std::size_t i = 0; i < items->size(); ++i) {
        if ((*items)[i].has_children()) {
          work.push_back({&(*items)[i], &copy[i]});
        } else {
          copy[i].payload_ = (*items)[i].payload_;
        }
      }
    } else {
      const auto& entries = std::get<Record>(item.source->payload_);
      Record& copy = item.target->payload_.emplace<Record>();
      copy.resize(entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i) {
        copy[i].name = entries[i].name;
        if (entries[i].value.has_children()) {
          work.push_back({&entries[i].value, &copy[i].value});
        } else {
          copy[i].value.payload_ = entries[i].value.payload_;
        }
      }
    }
  }
}

Value& Value::operator=(const Value& other) {
  // The full copy is made before the old content is released, so the source may be a child of this
  // value, and a failed allocation leaves this value unchanged.
  if (this != &other) *this = Value(other);
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this != &other) {
    Value old(std::move(*this));  // destroyed iteratively at the end of this scope
    payload_ = std::move(other.payload_);
  }
  return *this;
}

bool operator==(const Value& left, const Value& right) {
  std::vector<std::pair<const Value*, const Value*>> work{{&left, &right}};
  while (!work.empty()) {
    const auto [a, b] = work.back();
    work.pop_back();
    // Different payload alternatives are unequal without any coercion, so an Int 1 does not equal
    // a Float 1.0.
    if (a->payload_.index() != b->payload_.index()) return false;
    if (const auto* items = std::get_if<Value::List>(&a->payload_)) {
      const auto& other = std::get<Value::List>(b->payload_);
      if (items->size() != other.size()) return false;
      for (std::size_t i = 0; i < items->size(); ++i) work.push_back({&(*items)[i], &other[i]});
    } else if (const auto* entries = std::get_if<Value::Record>(&a->payload_)) {
      const auto& other = std::get<Value::Record>(b->payload_);
      if (entries->size() != other.size()) return false;
      for (std::size_t i = 0; i < entries->size(); ++i) {
        // Entries are compared by position, so two records with the same fields in a different
        // order are unequal.
        if ((*entries)[i].name != other[i].name) return false;
        work.push_back({&(*entries)[i].value, &other[i].value});
      }
    } else if (a->payload_ != b->payload_) {
      // Floats follow the comparison rules of double: 0.0 equals -0.0, and a value holding NaN
      // does not equal even itself.
      return false;
    }
  }
  return true;
}

}  // namespace druvo
