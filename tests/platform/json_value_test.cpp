/*
 * Exercises the JSON value type through its public operations: construction, checked and optional
 * access, integer conversion, equality, moving, copying and keyed lookup. Plain tests build small
 * values inline. A parameterised suite runs one sequence of inserts, lookups, a copy and erases at
 * several object sizes, and a fixture builds chains a million levels deep in loops before copying,
 * comparing, writing and destroying them. No test leaves state behind for another, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/json/value.hpp"
#include "platform/json/write_compact.hpp"

namespace {

using platform::json::Array;
using platform::json::Kind;
using platform::json::Object;
using platform::json::Value;

TEST(JsonValue, ConstructorsChooseTheKind) {
  struct Case {
    const char* name;
    Value value;
    Kind kind;
  };
  // An integer's kind follows its sign, not its C++ type: the ints 5 and 0 become Unsigned, while
  // -5 becomes Signed. A Signed zero therefore has to be asked for with from_signed.
  const Case cases[] = {
      {"default", Value(), Kind::Null},
      {"nullptr", Value(nullptr), Kind::Null},
      {"bool", Value(false), Kind::Bool},
      {"positive int", Value(5), Kind::Unsigned},
      {"zero", Value(0), Kind::Unsigned},
      {"negative int", Value(-5), Kind::Signed},
      {"int64 min", Value(std::numeric_limits<std::int64_t>::min()), Kind::Signed},
      {"uint64 max", Value(std::numeric_limits<std::uint64_t>::max()), Kind::Unsigned},
      {"signed zero", Value::from_signed(0), Kind::Signed},
      {"double", Value(1.0), Kind::Float},
      {"c string", Value("x"), Kind::String},
      {"string view", Value(std::string_view("x")), Kind::String},
      {"array", Value(Array{}), Kind::Array},
      {"object", Value(Object{}), Kind::Object},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.kind(), c.kind);
  }
}

TEST(JsonValue, CheckedAccessRefusesOtherKinds) {
  const Value text("x");
  EXPECT_EQ(text.as_string(), "x");
  EXPECT_THROW((void)text.as_bool(), std::logic_error);
  EXPECT_THROW((void)text.as_array(), std::logic_error);
  // Checked accessors go by the stored kind, not by whether the number would fit: 5 fits an int64
  // but is stored as Unsigned, so as_signed throws. The to_ conversions are the ones that go by
  // range.
  EXPECT_THROW((void)Value(5).as_signed(), std::logic_error);
  EXPECT_THROW((void)Value(-5).as_unsigned(), std::logic_error);
  // These two answer a wrong kind with a null pointer instead of a throw, so callers can probe a
  // value without testing its kind first.
  EXPECT_EQ(text.if_object(), nullptr);
  EXPECT_EQ(text.find("x"), nullptr);
}

TEST(JsonValue, IntegerConversionsRespectRange) {
  constexpr auto kInt64Max = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(Value(std::uint64_t{kInt64Max}).to_int64(), kInt64Max);
  // One past the largest int64, 9223372036854775808, still fits the Unsigned kind, so the
  // conversion has to report the overflow rather than wrap to a negative number.
  EXPECT_EQ(Value(std::uint64_t{kInt64Max} + 1).to_int64(), std::nullopt);
  EXPECT_EQ(Value(-5).to_int64(), -5);
  EXPECT_EQ(Value(-5).to_uint64(), std::nullopt);
  EXPECT_EQ(Value::from_signed(0).to_uint64(), 0u);
  // Neither an integral float nor a numeric string is coerced; the conversion accepts integer
  // kinds alone.
  EXPECT_EQ(Value(1.0).to_int64(), std::nullopt);
  EXPECT_EQ(Value("1").to_int64(), std::nullopt);
}

TEST(JsonValue, EqualityIsStructural) {
  // Integers compare by number across the two integer kinds, so Signed 0 equals Unsigned 0.
  EXPECT_EQ(Value::from_signed(0), Value(0));
  EXPECT_NE(Value(1), Value(1.0));
  // Both sides have the same 64 bits, all ones, so a comparison of raw bits that ignored the kind
  // would call them equal.
  EXPECT_NE(Value(-1), Value(std::numeric_limits<std::uint64_t>::max()));
  EXPECT_NE(Value(nullptr), Value(false));
  EXPECT_EQ(Value(Array{1, "a", nullptr}), Value(Array{1, "a", nullptr}));
  EXPECT_NE(Value(Array{1, 2}), Value(Array{1, 2, 3}));
  // Member order is part of the value.
  EXPECT_NE(Value(Object{{"a", 1}, {"b", 2}}), Value(Object{{"b", 2}, {"a", 1}}));
  EXPECT_NE(Value(Object{{"a", 1}}), Value(Object{{"a", 2}}));
  EXPECT_NE(Value(Object{{"a", 1}}), Value(Object{{"b", 1}}));
}

TEST(JsonValue, MoveAndAssignFromOwnChild) {
  Value moved(Array{Array{1, 2}});
  // The source lives inside the target. Assignment must take the child out before it releases the
  // old array, or it would read destroyed storage. The copy and the Object cases below hold the
  // same rule.
  moved = std::move(moved.as_array()[0]);
  EXPECT_EQ(moved, Value(Array{1, 2}));

  Value copied(Object{{"inner", Object{{"k", "v"}}}});
  copied = *copied.find("inner");
  EXPECT_EQ(copied, Value(Object{{"k", "v"}}));

  Object object{{"a", Object{{"b", 1}}}};
  object = std::move(object.find("a")->as_object());
  EXPECT_EQ(object, (Object{{"b", 1}}));

  Value source("text");
  Value target(std::move(source));
  // Moving from a Value leaves it null, a definite state that callers may rely on.
  EXPECT_TRUE(source.is_null());
  EXPECT_EQ(target.as_string(), "text");
}

TEST(JsonValue, CopiesAreIndependent) {
  Value original(Object{{"list", Array{1, Object{{"x", 1}}}}});
  Value copy = original;
  // The write goes three containers down, so a copy that shared any inner container would show 2
  // in the original as well.
  copy.find("list")->as_array()[1].as_object().insert_or_assign("x", 2);
  EXPECT_EQ(*original.find("list")->as_array()[1].find("x"), Value(1));
  EXPECT_EQ(*copy.find("list")->as_array()[1].find("x"), Value(2));
}

// Objects change strategy at sixteen members; every size around that must behave the same.
class JsonObjectSizes : public ::testing::TestWithParam<int> {
 protected:
  static std::string key(int i) { return "key" + std::to_string(i); }
};

TEST_P(JsonObjectSizes, KeepsOrderAndFindsEveryKey) {
  const int size = GetParam();
  Object object;
  for (int i = 0; i < size; ++i) object.insert_or_assign(key(i), i);
  ASSERT_EQ(object.size(), static_cast<std::size_t>(size));

  // A repeated key keeps its first place and takes the last value.
  for (int i = size - 1; i >= 0; --i) object.insert_or_assign(key(i), i * 10);
  ASSERT_EQ(object.size(), static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) {
    EXPECT_EQ(object.at(static_cast<std::size_t>(i)).key, key(i));
    const Value* found = object.find(key(i));
    ASSERT_NE(found, nullptr) << key(i);
    EXPECT_EQ(*found, Value(i * 10));
  }
  EXPECT_EQ(object.find("missing"), nullptr);
  // A near miss: with size 16 the stored keys run from key0 to key15, and key16 must not be found.
  EXPECT_EQ(object.find(key(size)), nullptr);

  // A copy answers lookups on its own.
  const Object copy = object;
  // Emptying the source first means a copy whose lookup still referred to the source's members
  // would fail here.
  object.clear();
  for (int i = 0; i < size; ++i) EXPECT_NE(copy.find(key(i)), nullptr) << key(i);

  // Erasing the even keys leaves the odd ones in order and findable.
  Object erased = copy;
  for (int i = 0; i < size; i += 2) EXPECT_TRUE(erased.erase(key(i))) << key(i);
  EXPECT_FALSE(erased.erase(key(0)));
  // Integer division counts the odd keys: of 17 members the nine even ones go and 17 / 2 = 8
  // remain.
  ASSERT_EQ(erased.size(), static_cast<std::size_t>(size / 2));
  for (int i = 1; i < size; i += 2) {
    // Odd key i moves to place i / 2: key1 to 0, key3 to 1, key5 to 2.
    EXPECT_EQ(erased.at(static_cast<std::size_t>(i / 2)).key, key(i));
    EXPECT_NE(erased.find(key(i)), nullptr) << key(i);
    EXPECT_EQ(erased.find(key(i - 1)), nullptr) << key(i - 1);
  }
}

// The larger sizes also cross the threshold downwards while erasing: 33 members shrink to 16, and
// 31 to 15.
INSTANTIATE_TEST_SUITE_P(AroundIndexThreshold, JsonObjectSizes,
                         ::testing::Values(1, 2, 15, 16, 17, 31, 32, 33, 1000));

// A million levels built by code: destroying, copying, comparing and writing must not recurse.
class JsonDeepValue : public ::testing::Test {
 protected:
  static constexpr int kDepth = 1'000'000;

  // Built by moving, not by initializer lists, which would copy the whole tree at every level.
  static Value deep_arrays() {
    Value value(1);
    for (int i = 0; i < kDepth; ++i) {
      Array level;
      level.push_back(std::move(value));
      value = Value(std::move(level));
    }
    return value;
  }

  static Value deep_objects() {
    Value value(Object{});
    for (int i = 0; i < kDepth; ++i) {
      Object level;
      level.insert_or_assign("k", std::move(value));
      value = Value(std::move(level));
    }
    return value;
  }

  // Walks down in a loop, since recursion would exhaust the stack at this depth. An array on the
  // way must not be empty, because element 0 is taken unchecked. The reference points into the
  // given tree and lasts only as long as that tree.
  static Value& innermost(Value& value) {
    Value* at = &value;
    while (at->is_array()) at = &at->as_array()[0];
    return *at;
  }
};

TEST_F(JsonDeepValue, ArraysCopyCompareAndDestroy) {
  Value original = deep_arrays();
  {
    Value copy = original;
    EXPECT_TRUE(copy == original);
    // Changing the deepest value forces the next comparison through every level before it can find
    // a difference.
    innermost(copy) = Value(2);
    EXPECT_FALSE(copy == original);
    EXPECT_EQ(innermost(original), Value(1));
  }
  const std::string text = platform::json::write_compact(original);
  // One bracket each way per level plus the digit: 1,000,000 + 1 + 1,000,000 characters. The digit
  // sits at index kDepth, so five characters from kDepth - 2 show the turning point.
  EXPECT_EQ(text.size(), 2u * kDepth + 1);
  EXPECT_EQ(text.substr(kDepth - 2, 5), "[[1]]");
}

TEST_F(JsonDeepValue, ObjectsCopyCompareAndDestroy) {
  Value original = deep_objects();
  Value copy = original;
  EXPECT_TRUE(copy == original);
  Value assigned;
  // Assigns to an existing value, which copy construction above does not cover.
  assigned = copy;
  EXPECT_TRUE(assigned == original);
}

}  // namespace
