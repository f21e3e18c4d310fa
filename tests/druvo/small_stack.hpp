#pragma once
// Running test work on a thread with a small stack (1 MiB; more under the address sanitizer,
// whose frames are larger), so that a walk or a parse whose depth is not bounded overflows it.

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <functional>

namespace druvo::testing {

inline void on_small_stack(const std::function<void()>& work) {
#if defined(__SANITIZE_ADDRESS__)
  const std::size_t stack_size = std::size_t{4} << 20;
#else
  const std::size_t stack_size = std::size_t{1} << 20;
#endif
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, stack_size), 0);
  pthread_t thread;
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)),
            0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

}  // namespace druvo::testing
