/*
 * Decides whether two JSON trees have the same structure and contents. The Value operator pops
 * pairs of nodes from a worklist, settles scalars on the spot and queues the children of equally
 * sized containers; the first difference returns false, and an emptied list means equal. The
 * Object operator walks its members and hands each pair of values to the Value operator.
 */
#include <utility>
#include <vector>

#include "platform/json/value.hpp"

namespace platform::json {

namespace {

// Both values must be integers: for two values of the same other kind, as_unsigned() throws.
bool integers_equal(const Value& left, const Value& right) {
  if (left.kind() == right.kind()) {
    return left.is_signed() ? left.as_signed() == right.as_signed()
                            : left.as_unsigned() == right.as_unsigned();
  }
  // One of each kind: equal only when the signed one is not negative.
  std::optional<std::uint64_t> a = left.to_uint64();
  std::optional<std::uint64_t> b = right.to_uint64();
  return a && b && *a == *b;
}

}  // namespace

// Scalars are compared at once; pairs of containers of equal size go on a worklist, so nesting
// depth never becomes recursion depth.
bool operator==(const Value& left, const Value& right) {
  std::vector<std::pair<const Value*, const Value*>> pending;
  pending.emplace_back(&left, &right);
  while (!pending.empty()) {
    auto [a, b] = pending.back();
    pending.pop_back();
    // Must come before the kind check: Unsigned 0 and Signed 0 differ in kind yet are equal.
    if (a->is_integer() && b->is_integer()) {
      if (!integers_equal(*a, *b)) return false;
      continue;
    }
    if (a->kind_ != b->kind_) return false;
    switch (a->kind_) {
      case Kind::Null:
        break;
      case Kind::Bool:
        if (a->bool_ != b->bool_) return false;
        break;
      case Kind::Float:
        // A NaN differs from itself, so a tree holding one is unequal even to its own copy.
        if (a->float_ != b->float_) return false;
        break;
      case Kind::String:
        if (a->string_ != b->string_) return false;
        break;
      case Kind::Array:
        if (a->array_.size() != b->array_.size()) return false;
        // Pushed last to first, so the first child is popped and compared first.
        for (std::size_t i = a->array_.size(); i-- > 0;) {
          pending.emplace_back(&a->array_[i], &b->array_[i]);
        }
        break;
      case Kind::Object: {
        const Object& x = a->object_;
        const Object& y = b->object_;
        if (x.size() != y.size()) return false;
        for (std::size_t i = x.size(); i-- > 0;) {
          if (x.at(i).key != y.at(i).key) return false;
          pending.emplace_back(&x.at(i).value, &y.at(i).value);
        }
        break;
      }
      case Kind::Unsigned:
      case Kind::Signed:
        break;
    }
  }
  return true;
}

bool operator==(const Object& left, const Object& right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left.at(i).key != right.at(i).key || !(left.at(i).value == right.at(i).value)) return false;
  }
  return true;
}

}  // namespace platform::json
