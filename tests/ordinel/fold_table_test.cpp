/*
 * Checks the folding of single code points, first with the embedded table and then with small
 * tables assembled byte by byte. The assembled ones show which inputs parse_fold_table accepts,
 * which message it gives for the others, and how fold_code_point treats pairs whose target is not
 * a valid scalar value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ordinel/fold/embedded_fold_table.hpp"
#include "ordinel/fold/fold_table.hpp"
#include "tests/ordinel/table_bytes.hpp"

namespace ordinel {
namespace {

using ordinel_test::Bytes;
using ordinel_test::fold_table_bytes;

TEST(FoldCodePoint, FoldsByTheEmbeddedSimpleFolding) {
  struct Case {
    char32_t from;
    char32_t to;
  };
  // A code point without a pair folds to itself, so the lower-case and digit rows also cover a
  // lookup that finds nothing.
  const Case cases[] = {
      {U'A', U'a'},
      {U'Z', U'z'},
      {U'a', U'a'},
      {U'0', U'0'},
      {U'\u00B5', U'\u03BC'},  // micro sign
      {U'\u017F', U's'},       // long s
      {U'\u03C2', U'\u03C3'},  // final sigma
      {U'\u13F8', U'\u13F0'},  // Cherokee small letters fold to the capitals
      {U'\u1E9B', U'\u1E61'},
      {U'\u00DF', U'\u00DF'},  // only a full folding (ss), which the table leaves out
      {U'\u1E9E', U'\u00DF'},  // status S
      {U'\u0130', U'\u0130'},  // status T and F only
      {U'\U0001E921', U'\U0001E943'},
      {U'\U0001E943', U'\U0001E943'},
      {U'\U0010FFFF', U'\U0010FFFF'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.from));
    EXPECT_EQ(fold_code_point(fold_table(), c.from), c.to);
  }
}

TEST(ParseFoldTable, ReportsEachFormatError) {
  struct Case {
    const char* what;
    Bytes input;
    std::string error;
  };
  // The inputs start from well-formed tables with one thing changed each: the version at byte 4,
  // the first magic byte, or a stray byte after the last pair.
  Bytes version = fold_table_bytes({});
  ordinel_test::set_u32(version, 4, 2);
  Bytes magic = fold_table_bytes({});
  magic[0] = 'X';
  Bytes trailing = fold_table_bytes({{0x41, 0x61}});
  trailing.push_back(7);
  // The second argument of fold_table_bytes states a pair count that need not match the pairs
  // given. With N = 2^32 - 1 the needed size, 12 + 8 * N, would wrap to 4 in 32-bit arithmetic and
  // appear to fit in the 20 bytes present, so the check must not wrap. An empty error text means
  // that parsing must succeed.
  const Case cases[] = {
      {"empty", {}, "fold table: bad magic or truncated header"},
      {"11 bytes", Bytes(11, 0), "fold table: bad magic or truncated header"},
      {"wrong magic", magic, "fold table: bad magic or truncated header"},
      {"version 2", version, "fold table: unsupported version"},
      {"N = 1 in 12 bytes", fold_table_bytes({}, 1), "fold table: truncated body"},
      {"N = 2^32 - 1", fold_table_bytes({{0x41, 0x61}}, 0xFFFFFFFF), "fold table: truncated body"},
      {"N = 0", fold_table_bytes({}), ""},
      {"bytes after the pairs", trailing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto table = parse_fold_table(c.input);
    if (c.error.empty()) {
      EXPECT_TRUE(table.has_value());
    } else {
      EXPECT_FALSE(table.has_value());
      if (table.has_value()) continue;
      EXPECT_EQ(table.error(), CollatorError{CollatorError::Data{c.error}});
    }
  }
}

TEST(ParseFoldTable, FoldsOnlyScalarTargetsOfItsPairs) {
  const Bytes empty = fold_table_bytes({});
  const auto none = parse_fold_table(empty);
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(fold_code_point(*none, U'A'), U'A');

  // Targets 0xD800, a surrogate, and 0x110000, past the last code point, are not scalar values.
  // The table still parses, and B and C fold to themselves.
  const Bytes bytes =
      fold_table_bytes({{0x41, 0x61}, {0x42, 0xD800}, {0x43, 0x110000}, {0x10FFFF, 0x44}});
  const auto table = parse_fold_table(bytes);
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(fold_code_point(*table, U'A'), U'a');
  EXPECT_EQ(fold_code_point(*table, U'B'), U'B');
  EXPECT_EQ(fold_code_point(*table, U'C'), U'C');
  EXPECT_EQ(fold_code_point(*table, U'\U0010FFFF'), U'D');
  // This code point is just below the first source, so the lookup must also cope with a value
  // before the first pair.
  EXPECT_EQ(fold_code_point(*table, U'@'), U'@');
}

}  // namespace
}  // namespace ordinel
