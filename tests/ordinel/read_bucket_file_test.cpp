/*
 * Feeds bucket files, given as text, to read_bucket_file and compares the resulting
 * BucketTailoring or the error. Texts that must be accepted go through read_ok; the error test
 * calls the reader itself, since it needs the error.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ordinel/collator/tailoring_error.hpp"
#include "ordinel/ordered/read_bucket_file.hpp"

namespace ordinel {
namespace {

using Buckets = std::vector<std::vector<char32_t>>;

// A failed read is reported without ending the test: the caller gets an empty tailoring and its
// own checks go on. The error is only read when the expectation fails, as it does not exist
// otherwise.
BucketTailoring read_ok(std::string_view text) {
  auto read = read_bucket_file(text);
  EXPECT_TRUE(read.has_value()) << debug_tailoring_error(read.error());
  return read ? *std::move(read) : BucketTailoring{};
}

TEST(ReadBucketFile, ReadsDirectivesAndBuckets) {
  // The no-break space must split the two aliases, and the ideographic space must be trimmed from
  // its bucket. The tier named inside the plain comment must not replace the real one.
  const BucketTailoring t = read_ok(
      "#! locale ru\n"
      "#! aliases  bs-Cyrl\u00A0xx \n"
      "#! tier deliberate\n"
      "#! reorder Cyrl Mong\n"
      "#! cldr 48.2\n"
      "#! gen anything | at all\n"
      "#\n"
      "# a comment naming #! tier nonsense\n"
      "\n"
      "  Аа  \n"
      "Ё ё\n"
      "\u3000Жж\t\n");
  EXPECT_EQ(t.locale, "ru");
  EXPECT_EQ(t.aliases, (std::vector<std::string>{"bs-Cyrl", "xx"}));
  EXPECT_EQ(t.tier, Tier::Deliberate);
  EXPECT_EQ(t.reorder, (std::vector<std::string>{"Cyrl", "Mong"}));
  EXPECT_EQ(t.buckets, (Buckets{{U'А', U'а'}, {U'Ё', U'ё'}, {U'Ж', U'ж'}}));
}

TEST(ReadBucketFile, LineEndsAndRepeatedDirectives) {
  // A carriage return left on a line would become a letter of its bucket. The text also leaves out
  // the space after "#!" and the newline after the last line.
  const BucketTailoring crlf = read_ok("#!tier approximate\r\nAa\r\nBb");
  EXPECT_EQ(crlf.tier, Tier::Approximate);
  EXPECT_EQ(crlf.buckets, (Buckets{{U'A', U'a'}, {U'B', U'b'}}));

  // A repeated directive replaces the earlier value, lists included: reorder ends as Grek alone.
  const BucketTailoring later =
      read_ok("#! reorder Cyrl\n#! reorder Grek\n#! locale a\n#! locale b\n");
  EXPECT_EQ(later.reorder, std::vector<std::string>{"Grek"});
  EXPECT_EQ(later.locale, "b");
  EXPECT_TRUE(later.buckets.empty());
  EXPECT_FALSE(later.tier.has_value());

  EXPECT_TRUE(read_ok("").buckets.empty());
}

TEST(ReadBucketFile, ReportsTheFirstError) {
  using E = TailoringError;
  const struct {
    std::string_view text;
    TailoringError error;
  } cases[] = {
      {"#! Tier perfect\n", {E::UnknownDirective{1, "Tier"}}},
      {"\n#! tier Perfect\n", {E::UnknownDirective{2, "tier Perfect"}}},
      {"#! tier\n", {E::UnknownDirective{1, "tier "}}},
      {"#!\n", {E::UnknownDirective{1, ""}}},
      {"#!   \n", {E::UnknownDirective{1, ""}}},
      {"#! note hello\n", {E::UnknownDirective{1, "note"}}},
      {"Aa\naB\n", {E::Duplicate{2, U'a', 1}}},
      {"AA\n", {E::Duplicate{1, U'A', 1}}},
      {"Aa\n# c\n\nbA\n#! bogus\n", {E::Duplicate{4, U'A', 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const auto read = read_bucket_file(c.text);
    EXPECT_FALSE(read.has_value());
    if (read.has_value()) continue;
    EXPECT_EQ(read.error(), c.error) << debug_tailoring_error(read.error());
  }
}

}  // namespace
}  // namespace ordinel
