/*
 * Checks the embedded locale registry as data, then the lookup over it. The first test walks the
 * registry and the tailoring files and requires both to name the same set of files; the second
 * sends locale tags through registry_lookup, with found() turning each result into one comparable
 * string.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "ordinel/registry/locale_registry.hpp"

namespace ordinel {
namespace {

TEST(LocaleRegistry, ListsEveryCodeAndFileOnce) {
  const auto registry = locale_registry();
  ASSERT_EQ(registry.size(), 136u);
  std::set<std::string_view> named;
  int unsupported = 0;
  int root = 0;
  for (std::size_t i = 0; i < registry.size(); ++i) {
    // Strictly ascending neighbours prove two things at once: the list is sorted by locale, and no
    // locale occurs twice.
    if (i > 0) {
      EXPECT_LT(registry[i - 1].locale, registry[i].locale);
    }
    // The file field has three meanings: "!" for an unsupported locale, empty for the root order,
    // otherwise a file name. Of 136 entries 10 and 19 are of the first two sorts, so 107 name a
    // file; with 100 distinct files, some locales share one.
    if (registry[i].file == "!") {
      ++unsupported;
    } else if (registry[i].file.empty()) {
      ++root;
    } else {
      named.insert(registry[i].file);
    }
  }
  EXPECT_EQ(unsupported, 10);
  EXPECT_EQ(root, 19);

  const auto files = tailoring_files();
  ASSERT_EQ(files.size(), 100u);
  std::set<std::string_view> embedded;
  int buckets = 0;
  for (const TailoringFile& file : files) {
    embedded.insert(file.name);
    EXPECT_EQ(file.is_bucket_file, file.name.ends_with(".txt")) << file.name;
    EXPECT_TRUE(file.is_bucket_file || file.name.ends_with(".json")) << file.name;
    EXPECT_FALSE(file.contents.empty()) << file.name;
    buckets += file.is_bucket_file;
  }
  EXPECT_EQ(buckets, 27);
  EXPECT_EQ(embedded, named) << "every file is named, and every named file is embedded";
}

// What a lookup found, as one text: the file name, "root", "!" or "none".
std::string found(std::string_view locale) {
  const std::optional<RegistryMatch> match = registry_lookup(locale);
  if (!match) return "none";
  switch (match->kind) {
    case RegistryMatch::Kind::RootOrder:
      return "root";
    case RegistryMatch::Kind::Unsupported:
      return "!";
    case RegistryMatch::Kind::File:
      return std::string(match->file->name);
  }
  // Reached only for a kind outside the three cases; no expectation equals "?", so such a result
  // fails the test.
  return "?";
}

TEST(RegistryLookup, ExactThenCaseInsensitiveThenShortened) {
  const struct {
    std::string_view locale;
    std::string_view expected;
  } cases[] = {
      {"ru", "ru.txt"},
      {"RU", "ru.txt"},
      {"Ru", "ru.txt"},
      {"ru-RU", "ru.txt"},
      {"ru-x-icu", "ru-x-icu.txt"},
      {"en-us", "root"},
      {"en-GB-oxendict", "root"},
      {"sr-Latn-RS", "sh.json"},
      {"SR-LATN", "sh.json"},
      {"sr-Cyrl", "sr.txt"},
      {"bs-Cyrl-BA", "sr.txt"},
      {"bs", "sh.json"},
      {"ssy", "aa.txt"},
      {"zh-Hant-TW", "root"},
      {"nb", "no.json"},
      {"nn-NO", "no.json"},
      {"haw", "haw.json"},
      {"zh-Hans", "!"},
      {"en-US-POSIX", "!"},
      {"en-US", "root"},
      {"de-CH", "root"},
      {"fr-CA", "fr-CA.txt"},
      {"fr-ca", "fr-CA.txt"},
      {"pt_BR", "none"},
      {"", "none"},
      {"-ru", "none"},
      {"xx-YY", "none"},
      {"ru-", "ru.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale));
    EXPECT_EQ(found(c.locale), c.expected);
  }
}

}  // namespace
}  // namespace ordinel
