#pragma once
// The locale registry: which embedded tailoring, if any, serves a locale code. 136 codes, each
// naming a tailoring file, marking the code unsupported, or leaving it to the root order; and
// the 100 embedded tailoring files (bucket files ".txt", JSON specs ".json").

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ordinel {

struct LocaleRegistryEntry {
  std::string_view locale;
  // Empty: the root order suffices; "!": unsupported; otherwise a tailoring file's name.
  std::string_view file;
};

struct TailoringFile {
  std::string_view name;
  std::string_view contents;
  bool is_bucket_file = false;  // ".txt"; JSON specs end in ".json"
};

// Sorted by locale in byte order.
std::span<const LocaleRegistryEntry> locale_registry();
// In name order; every file is named by at least one registry entry.
std::span<const TailoringFile> tailoring_files();

struct RegistryMatch {
  enum class Kind : std::uint8_t { RootOrder, Unsupported, File };
  Kind kind = Kind::RootOrder;
  const TailoringFile* file = nullptr;  // only for Kind::File
};

// The entry for `locale`: exact, then ASCII-case-insensitive, then again with the code cut at
// its last "-" until nothing is left. Nothing found for a code without a match. An entry naming
// a file that is not embedded is a broken build: std::logic_error
// "registry names an unembedded file".
std::optional<RegistryMatch> registry_lookup(std::string_view locale);

}  // namespace ordinel
