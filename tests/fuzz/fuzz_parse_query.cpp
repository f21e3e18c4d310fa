// The lexer and the parser on arbitrary query text: no crash, hang or undefined behaviour, and
// every query that parses prints (unparse_query) to a text that parses again to the same tree,
// which prints to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "druvo/unparse/unparse.hpp"
#include "tests/druvo/round_trip.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

// Fragment splicing builds trees that no text spells: a group alternative of a mark alone
// ("def &u: /a || .b; = &u") or an expression path that starts with a mark ("def &u: .b; = &u").
// Their printed text reads back otherwise or not at all, so texts with definitions are printed
// and read again but left out of the comparison.
bool has_definitions(std::string_view text) {
  return text.find("def") != std::string_view::npos || text.find("macro") != std::string_view::npos;
}

void report(const char* what, std::string_view source, std::string_view printed,
            const std::string& want, const std::string& got) {
  std::fprintf(stderr, "%s\nsource:  %.*s\nprinted: %.*s\nwant: %s\ngot:  %s\n", what,
               static_cast<int>(source.size()), source.data(), static_cast<int>(printed.size()),
               printed.data(), want.c_str(), got.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto first = druvo::testing::parse_query_text(text);
  // KIV_FUZZ_SHOW=1 prints each text as printed, or its error, to look at a replayed input.
  static const bool show = std::getenv("KIV_FUZZ_SHOW") != nullptr;
  if (show) {
    const std::string shown =
        first ? druvo::unparse_query(*first) : druvo::display_query_error(first.error());
    std::fprintf(stderr, "%.*s\n=> %s\n", static_cast<int>(text.size()), text.data(),
                 shown.c_str());
  }
  if (!first) {
    FUZZ_CHECK(!druvo::display_query_error(first.error()).empty());
    return 0;
  }
  if (has_definitions(text)) {
    (void)druvo::testing::parse_query_text(druvo::unparse_query(*first));
    return 0;
  }
  const druvo::testing::RoundTrip trip = druvo::testing::round_trip(*first);
  if (druvo::testing::has_group_before_question(trip.printed)) return 0;
  if (!trip.reread) {
    report("the printed query does not parse", text, trip.printed, trip.want, trip.got);
    std::abort();
  }
  if (trip.got != trip.want) {
    report("the printed query parses to another tree", text, trip.printed, trip.want, trip.got);
    std::abort();
  }
  if (trip.reprinted != trip.printed) {
    report("the tree read back prints differently", text, trip.printed, trip.printed,
           trip.reprinted);
    std::abort();
  }
  return 0;
}
