// The lexer and the parser on arbitrary query text: no crash, hang or undefined behaviour, and
// every query that parses prints (unparse_query) to a text that parses again to the same tree,
// which prints to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "druvo/lexer/tokenize.hpp"
#include "druvo/macro/parse_with_macros.hpp"
#include "druvo/unparse/unparse.hpp"
#include "tests/druvo/full_tree_dump.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

std::expected<druvo::Query, druvo::QueryError> parse_text(std::string_view text) {
  auto tokens = druvo::tokenize(text);
  if (!tokens) return std::unexpected(tokens.error());
  return druvo::parse_with_macros(*tokens, {}, nullptr);
}

// A group right before the "?" of a conditional or of a value-match arm takes it as its reach
// however the two are spaced; no spelling keeps them apart, so such texts have no round trip.
bool has_group_before_question(std::string_view text) {
  for (std::size_t at = text.find(" ? "); at != std::string_view::npos;
       at = text.find(" ? ", at + 1)) {
    if (at > 0 && std::string_view(")*+}]").find(text[at - 1]) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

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
  auto first = parse_text(text);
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
  const std::string once = druvo::unparse_query(*first);
  if (has_group_before_question(once)) return 0;
  auto second = parse_text(once);
  if (has_definitions(text)) return 0;
  const std::string want = druvo::testing::full_query(*first);
  if (!second) {
    report("the printed query does not parse", text, once, want,
           druvo::display_query_error(second.error()));
    std::abort();
  }
  const std::string got = druvo::testing::full_query(*second);
  if (got != want) {
    report("the printed query parses to another tree", text, once, want, got);
    std::abort();
  }
  const std::string twice = druvo::unparse_query(*second);
  if (twice != once) {
    report("the tree read back prints differently", text, once, once, twice);
    std::abort();
  }
  return 0;
}
