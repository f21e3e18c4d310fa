/*
 * Provides a check that, unlike assert, still runs when NDEBUG is defined.
 */
#pragma once
// A property violated under the fuzzer stops the run with a report.

#include <cstdio>
#include <cstdlib>

// The do-while wrapper makes each use one statement needing its own semicolon, so it fits an
// unbraced if with an else.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
