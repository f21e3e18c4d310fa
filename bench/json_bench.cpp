// Speed of the JSON layer on about 50 MB of fact blobs: reading, compact writing and copying.
//
// The input is generated deterministically and written to a file (by default in the temporary
// directory; --json_file=PATH chooses it), so that bench/json_vs_python.py can time Python's
// json.loads on the very same bytes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_main.hpp"
#include "platform/json/parse.hpp"
#include "platform/json/write_compact.hpp"

namespace {

// Builds a large JSON array of fact-like objects from one seeded generator, holds it in a global
// string and times four operations on it: parsing, destroying, compact writing and copying. The
// main function takes the flags, fills the string, writes the same bytes to the file and only then
// starts the benchmarks, which read the string without changing it. Every random draw advances one
// shared state, so adding, removing or moving a draw in a helper changes the facts that follow.
constexpr std::size_t kTargetBytes = 50u << 20;

// Filled once by main before any benchmark runs.
std::string g_text;

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // The state steps by a constant and wraps modulo 2^64. The mixing works on a copy, so the
  // sequence depends only on the seed and the number of calls.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The bound must not be zero, since it is the divisor. Results run from 0 to bound - 1.
  std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
  // The draw is 0 to 99, so chance(15) holds for 0 to 14, chance(0) never holds and chance(100)
  // always does.
  bool chance(unsigned percent) { return below(100) < percent; }

 private:
  std::uint64_t state_;
};

// The non-ASCII words include two-, three- and four-byte UTF-8 sequences, so escaping them reaches
// each length case in append_json_string, surrogate pairs included.
constexpr std::string_view kWords[] = {
    "meeting",  "notes", "plan",  "draft",  "review", "budget",    "garden",  "recipe",
    "travel",   "kiv",   "vault", "index",  "query",  "weekly",    "project", "ideas",
    "reading",  "list",  "call",  "with",   "the",    "team",      "about",   "release",
    "café",     "naïve", "Grüße", "résumé", "日本語", "東京",      "Привет",  "мир",
    "ελληνικά", "😀",     "🚀",     "señor",  "Zürich", "København", "한국어",  "ação"};

constexpr std::string_view kTags[] = {"work",    "home",   "idée",   "todo", "later",
                                      "urgent",  "books",  "music",  "code", "health",
                                      "finance", "travel", "family", "café", "ref"};

// Writes `text` as a JSON string. With `ascii_only`, non-ASCII characters become \u escapes
// (surrogate pairs above the BMP), the way some writers emit them.
void append_json_string(std::string& out, std::string_view text, bool ascii_only) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto escape_unit = [&out](std::uint32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 15];
  };
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20) {
      // JSON forbids raw control characters inside strings. Newline and tab already took their
      // short forms above, so the rest get a numeric escape.
      escape_unit(c);
    } else if (c < 0x80 || !ascii_only) {
      // Without ascii_only, the bytes of a multi-byte character pass through here one by one and
      // come out unchanged.
      out += static_cast<char>(c);
    } else {
      // The lead byte alone decides the length, so the text must be valid UTF-8 with all its
      // continuation bytes present.
      const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
      // 4. For é, bytes C3 A9, this gives 3, and the loop then makes (3 << 6) | 0x29 = 0xE9.
      std::uint32_t code_point = c & (0x7F >> length);
      for (std::size_t k = 1; k < length; ++k) {
        code_point = (code_point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      }
      // Skips the continuation bytes just consumed; the loop's own increment accounts for the
      // remaining byte.
      i += length - 1;
      if (code_point >= 0x10000) {
        // U+1F600 leaves 0xF600 here; its upper ten bits give 0xD83D and its lower ten give
        // 0xDE00.
        code_point -= 0x10000;
        escape_unit(0xD800 + (code_point >> 10));
        escape_unit(0xDC00 + (code_point & 0x3FF));
      } else {
        escape_unit(code_point);
      }
    }
  }
  out += '"';
}

// Words may repeat. The three tails are drawn independently, so one phrase can carry them all;
// their quotes, line breaks, tabs and backslashes are raw and rely on append_json_string for
// escaping.
std::string phrase(Random& random, std::size_t words) {
  std::string text;
  for (std::size_t i = 0; i < words; ++i) {
    if (i > 0) text += ' ';
    text += kWords[random.below(std::size(kWords))];
  }
  if (random.chance(20)) text += " \"quoted\"";
  if (random.chance(10)) text += "\nsecond line\twith tab";
  if (random.chance(5)) text += " C:\\path\\file";
  return text;
}

// Gives 36 characters in the 8-4-4-4-12 layout of a UUID. Digit 12 is fixed at 7 and uses no draw,
// so each id takes 31 draws.
std::string entry_id(Random& random) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    id += i == 12 ? '7' : kHex[random.below(16)];
  }
  return id;
}

// Appends one object piece by piece, with commas and brackets placed by hand, so a new field needs
// its own separator. The escaping style is drawn once and holds for every string value in the
// fact.
void append_fact(std::string& out, Random& random) {
  const bool ascii_only = random.chance(15);
  // Names are copied without escaping, so they must not contain quotes, backslashes or control
  // characters.
  auto key = [&out](std::string_view name) {
    out += '"';
    out += name;
    out += "\":";
  };
  auto text = [&](std::string_view value) { append_json_string(out, value, ascii_only); };
  auto number = [&out](std::int64_t value) { out += std::to_string(value); };

  out += '{';
  key("type");
  text("fact");
  out += ',';
  key("version");
  number(1);
  out += ',';
  key("kind");
  text("kiv/jot");
  out += ',';
  key("entry");
  text(entry_id(random));
  out += ',';
  key("body");
  out += '{';
  key("title");
  text(phrase(random, 2 + random.below(5)));
  out += ',';
  key("path");
  text("notes/" + std::to_string(2015 + random.below(10)) + "/" + phrase(random, 2) + ".md");
  out += ',';
  key("created_at_ns");
  // Adds a whole number of seconds below 10^9, in nanoseconds. The sum stays under 2.5 * 10^18 and
  // so fits a signed 64-bit integer.
  number(1'500'000'000'000'000'000 +
         static_cast<std::int64_t>(random.below(1'000'000'000)) * 1'000'000'000);
  out += ',';
  key("size");
  number(static_cast<std::int64_t>(random.below(100'000)));
  out += ',';
  key("offset");
  // The cast comes before the minus sign because negating the unsigned draw would wrap around.
  // Values run from -999 to 0.
  number(-static_cast<std::int64_t>(random.below(1000)));
  out += ',';
  key("pinned");
  out += random.chance(10) ? "true" : "false";
  out += ',';
  key("parent");
  if (random.chance(50)) {
    out += "null";
  } else {
    text(entry_id(random));
  }
  out += ',';
  key("tags");
  out += '[';
  // The count is drawn once, in the initialiser; drawing it in the condition would pick a new
  // limit on every pass. Zero leaves an empty array, and a tag may occur twice.
  for (std::size_t i = 0, n = random.below(5); i < n; ++i) {
    if (i > 0) out += ',';
    text(kTags[random.below(std::size(kTags))]);
  }
  out += "],";
  key("summary");
  text(phrase(random, 8 + random.below(30)));
  out += ',';
  key("index");
  out += '{';
  key("headings");
  out += '[';
  for (std::size_t i = 0, n = random.below(4); i < n; ++i) {
    if (i > 0) out += ',';
    out += '{';
    key("level");
    number(static_cast<std::int64_t>(1 + random.below(3)));
    out += ',';
    key("text");
    text(phrase(random, 1 + random.below(4)));
    out += '}';
  }
  out += "],";
  key("links");
  out += '[';
  for (std::size_t i = 0, n = random.below(4); i < n; ++i) {
    if (i > 0) out += ',';
    out += '{';
    key("target");
    text(entry_id(random));
    out += ',';
    key("as");
    text(phrase(random, 1 + random.below(2)));
    out += ',';
    key("annot");
    out += '{';
    key("category");
    text(kTags[random.below(std::size(kTags))]);
    out += ',';
    key("tags");
    out += "[],";
    key("range");
    out += '[';
    // The first bound is 0 to 499 and the second 500 to 999, so the pair is always ascending.
    number(static_cast<std::int64_t>(random.below(500)));
    out += ',';
    number(static_cast<std::int64_t>(500 + random.below(500)));
    // Closes the range array, the annot object and the link object.
    out += "]}}";
  }
  out += "],";
  key("tasks");
  out += '[';
  for (std::size_t i = 0, n = random.below(3); i < n; ++i) {
    if (i > 0) out += ',';
    out += '[';
    out += random.chance(50) ? "true" : "false";
    out += ',';
    text(phrase(random, 3));
    out += ']';
  }
  // Closes the tasks array, then the index, body and fact objects.
  out += "]}}}";
}

std::string generate_facts() {
  Random random(20240601);
  std::string out = "[";
  // The extra room lets the last fact run past the target without a reallocation if it fits in
  // 4096 bytes.
  out.reserve(kTargetBytes + 4096);
  // The size is tested only between facts, so the target is a minimum and no fact is cut short.
  while (out.size() < kTargetBytes) {
    // Before the first fact the string holds just the opening bracket, so its size is 1 and no
    // comma is written.
    if (out.size() > 1) out += ",\n";
    append_fact(out, random);
  }
  out += "]\n";
  return out;
}

void BM_Parse(benchmark::State& state) {
  for (auto _ : state) {
    auto value = platform::json::parse(g_text);
    if (!value) {
      // A parse failure marks the benchmark as failed and leaves the loop, so the error is never
      // read as a value.
      state.SkipWithError(platform::json::display_parse_error(value.error()).c_str());
      break;
    }
    benchmark::DoNotOptimize(value);
    // Freeing is timed on its own below; the Python figure leaves it out too.
    state.PauseTiming();
    { auto discarded = std::move(value); }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g_text.size()));
}
// Real time bases the reported rate on elapsed wall-clock time instead of CPU time.
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Destroy(benchmark::State& state) {
  for (auto _ : state) {
    // Each pass needs a fresh value to destroy, so parsing happens with the clock stopped. Moving
    // the value into the inner scope makes its release fall inside the timed part.
    state.PauseTiming();
    auto value = platform::json::parse(g_text);
    state.ResumeTiming();
    { auto discarded = std::move(value); }
  }
}
BENCHMARK(BM_Destroy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteCompact(benchmark::State& state) {
  const auto value = platform::json::parse(g_text);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = platform::json::write_compact(*value);
    // The rate counts bytes written, which can differ from the input size because the input has
    // line breaks between facts.
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Copy(benchmark::State& state) {
  const auto value = platform::json::parse(g_text);
  for (auto _ : state) {
    // Holding the copy through a pointer lets reset free it while the clock is paused, leaving
    // only allocation and copying in the measurement.
    auto copy = std::make_unique<platform::json::Value>(*value);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path path = std::filesystem::temp_directory_path() / "kiv_json_bench.json";
  kiv::bench::take_flags(argc, argv,
                         {{"--json_file=", [&](std::string_view value) { path = value; }}});

  g_text = generate_facts();
  {
    // Binary mode prevents newline translation, so the file matches the string byte for byte. The
    // enclosing block closes the stream before the benchmarks start.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(g_text.data(), static_cast<std::streamsize>(g_text.size()));
    if (!file) {
      std::cerr << "cannot write " << path << '\n';
      return 1;
    }
  }
  std::cerr << "input: " << path.string() << " (" << g_text.size() << " bytes)\n";

  if (!kiv::bench::run_benchmarks(argc, argv)) return 1;
  return 0;
}
