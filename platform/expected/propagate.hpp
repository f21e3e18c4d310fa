// Passing a callee's error up unchanged: the one `if` every call of a fallible function needs.
//
// C++ has no `?` operator, and only a macro can return from the function that uses it, so the
// check is written once here instead of as `if (!x) return std::unexpected(std::move(x.error()));`
// after every call.
//
//   auto rows = KIV_TRY(read_rows(db));               // the value, or return its error
//   KIV_TRY_VOID(write_rows(db, rows));               // success is all that matters
//   auto hash = KIV_TRY_MAP(Hash::from_hex(text), bad_hash);  // return bad_hash(error)
//
// The error is moved into the caller's result; where the caller's error type differs, it is
// converted by that type's implicit constructor (KIV_TRY, KIV_TRY_VOID) or by the named function
// (KIV_TRY_MAP). The expression is evaluated once, into a local: an lvalue is copied, never
// moved from.
//
// KIV_TRY and KIV_TRY_MAP are statement expressions, which GCC and Clang both accept; they also
// take std::expected<void, E>, yielding nothing. KIV_TRY_VOID is a plain statement.
#pragma once

#include <expected>
#include <utility>

namespace platform::expected::detail {

// The value of a result already known to hold one: moved out, or nothing for void.
template <typename T, typename E>
T take(std::expected<T, E>& result) {
  return std::move(*result);
}

template <typename E>
void take(std::expected<void, E>&) {}

}  // namespace platform::expected::detail

#define KIV_TRY(expr)                                                                 \
  ({                                                                                  \
    auto kiv_try_result_ = (expr);                                                    \
    if (!kiv_try_result_) return std::unexpected(std::move(kiv_try_result_.error())); \
    ::platform::expected::detail::take(kiv_try_result_);                              \
  })

#define KIV_TRY_MAP(expr, convert)                                                             \
  ({                                                                                           \
    auto kiv_try_result_ = (expr);                                                             \
    if (!kiv_try_result_) return std::unexpected(convert(std::move(kiv_try_result_.error()))); \
    ::platform::expected::detail::take(kiv_try_result_);                                       \
  })

#define KIV_TRY_VOID(expr)                                        \
  do {                                                            \
    if (auto kiv_try_result_ = (expr); !kiv_try_result_) {        \
      return std::unexpected(std::move(kiv_try_result_.error())); \
    }                                                             \
  } while (false)
