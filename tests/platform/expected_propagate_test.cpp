/*
 * Exercises the KIV_TRY macros, which take the value out of a std::expected or return its error
 * from the enclosing function. number() and check() are the fallible calls, one with a value and
 * one without; the tests wrap them in small functions and lambdas, because the macros need a
 * function to return from.
 */
#include "platform/expected/propagate.hpp"

#include <gtest/gtest.h>

#include <expected>
#include <memory>
#include <string>

namespace {

struct Narrow {
  int code;
};

// A wider error that a Narrow converts into implicitly, as a layer's error wraps the one below.
struct Wide {
  Wide(Narrow narrow) : text("narrow " + std::to_string(narrow.code)) {}  // NOLINT
  explicit Wide(std::string t) : text(std::move(t)) {}
  std::string text;
};

// Fails with code 7 where check() fails with 3, so an error seen by a caller shows which call it
// came from.
std::expected<int, Narrow> number(bool ok) {
  if (!ok) return std::unexpected(Narrow{7});
  return 41;
}

std::expected<void, Narrow> check(bool ok) {
  if (!ok) return std::unexpected(Narrow{3});
  return {};
}

std::expected<int, Narrow> plus_one(bool ok) {
  // On success the macro is an expression worth 41, and the sum is 42. On failure plus_one returns
  // before the addition, with the Narrow as it was.
  return KIV_TRY(number(ok)) + 1;
}

TEST(Propagate, TryYieldsTheValueOrReturnsTheErrorUnchanged) {
  EXPECT_EQ(plus_one(true), 42);
  ASSERT_FALSE(plus_one(false));
  EXPECT_EQ(plus_one(false).error().code, 7);
}

TEST(Propagate, TryVoidAndTryOfVoidReturnOnlyOnError) {
  // Counts the runs that got past the macro. Both lambdas share it: two successes make 2, and the
  // two failures must leave it there.
  int reached = 0;
  const auto statement = [&](bool ok) -> std::expected<void, Narrow> {
    KIV_TRY_VOID(check(ok));
    ++reached;
    return {};
  };
  const auto expression = [&](bool ok) -> std::expected<void, Narrow> {
    KIV_TRY(check(ok));
    ++reached;
    return {};
  };
  EXPECT_TRUE(statement(true));
  EXPECT_TRUE(expression(true));
  EXPECT_EQ(reached, 2);
  EXPECT_EQ(statement(false).error().code, 3);
  EXPECT_EQ(expression(false).error().code, 3);
  EXPECT_EQ(reached, 2);
  // A value that is not needed is dropped as well.
  const auto dropped = [](bool ok) -> std::expected<void, Narrow> {
    KIV_TRY_VOID(number(ok));
    return {};
  };
  EXPECT_TRUE(dropped(true));
  EXPECT_EQ(dropped(false).error().code, 7);
}

TEST(Propagate, ErrorsConvertByConstructorOrByTheNamedFunction) {
  // The function returns a Wide error while the call yields a Narrow, so the converting
  // constructor runs on the way out and writes "narrow 7".
  const auto implicit = [](bool ok) -> std::expected<int, Wide> { return KIV_TRY(number(ok)); };
  // The function passed to KIV_TRY_MAP must win over the converting constructor. The prefix of the
  // text tells them apart: "mapped" here, "narrow" there.
  const auto mapped = [](bool ok) -> std::expected<int, Wide> {
    return KIV_TRY_MAP(number(ok),
                       [](Narrow n) { return Wide("mapped " + std::to_string(n.code)); });
  };
  const auto mapped_void = [](bool ok) -> std::expected<void, Wide> {
    KIV_TRY_MAP(check(ok), [](Narrow n) { return Wide("mapped " + std::to_string(n.code)); });
    return {};
  };
  EXPECT_EQ(implicit(true), 41);
  EXPECT_EQ(implicit(false).error().text, "narrow 7");
  EXPECT_EQ(mapped(true), 41);
  EXPECT_EQ(mapped(false).error().text, "mapped 7");
  EXPECT_TRUE(mapped_void(true));
  EXPECT_EQ(mapped_void(false).error().text, "mapped 3");
}

TEST(Propagate, TheExpressionRunsOnceAndAnLvalueIsNotMovedFrom) {
  // A macro that evaluated its argument twice would leave 2 here.
  int calls = 0;
  const auto counted = [&]() -> std::expected<std::unique_ptr<int>, Narrow> {
    ++calls;
    return std::make_unique<int>(5);
  };
  const auto take_owned = [&]() -> std::expected<int, Narrow> {
    std::unique_ptr<int> owned = KIV_TRY(counted());  // a move-only value is moved out
    return *owned;
  };
  EXPECT_EQ(take_owned(), 5);
  EXPECT_EQ(calls, 1);

  std::expected<std::string, Narrow> kept = std::string("kept");
  // `kept` is captured by reference and is an lvalue, so the macro has to copy its string. Had it
  // been moved from, the last check could find it changed.
  const auto copy_of = [&]() -> std::expected<std::string, Narrow> { return KIV_TRY(kept); };
  EXPECT_EQ(copy_of(), "kept");
  EXPECT_EQ(kept, "kept");
}

TEST(Propagate, InsideALambdaReturnsFromTheLambdaOnly) {
  const auto outer = []() -> std::expected<int, Narrow> {
    const auto inner = []() -> std::expected<int, Narrow> { return KIV_TRY(number(false)); };
    // The failing macro ends `inner` alone. Control comes back to this line, and `outer` returns
    // the value 1, not the error.
    const bool inner_failed = !inner();
    return inner_failed ? 1 : 0;
  };
  EXPECT_EQ(outer(), 1);
}

}  // namespace
