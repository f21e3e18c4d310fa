#pragma once
// What the benchmarks share: their own "--name=value" flags, taken out of the arguments before
// Google Benchmark reads the rest, the run of the registered benchmarks, and wall-clock seconds.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string_view>

namespace kiv::bench {

struct Flag {
  std::string_view prefix;  // "--name=", the value follows it
  std::function<void(std::string_view)> take;
};

// Leaves in argv, in order, only the arguments that none of `flags` takes.
inline void take_flags(int& argc, char** argv, std::initializer_list<Flag> flags) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const Flag* match = nullptr;
    for (const Flag& flag : flags) {
      if (arg.starts_with(flag.prefix)) {
        match = &flag;
        break;
      }
    }
    if (match != nullptr) {
      match->take(arg.substr(match->prefix.size()));
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
}

// False when Google Benchmark finds an argument it does not know.
inline bool run_benchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

inline double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace kiv::bench
