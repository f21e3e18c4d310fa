#pragma once
// The bytes of base.bin, fold.bin, case.bin and the tailoring files under tailorings/, assembled
// into the library when it is built.

#include <cstdint>
#include <span>
#include <string_view>

namespace ordinel {

std::span<const std::uint8_t> embedded_base_bin();
std::span<const std::uint8_t> embedded_fold_bin();
std::span<const std::uint8_t> embedded_case_bin();

struct EmbeddedFile {
  std::string_view name;      // e.g. "ru.txt"
  std::string_view contents;  // the file's bytes, as generated
};

// The 100 tailoring files, in name order.
std::span<const EmbeddedFile> embedded_tailoring_files();

}  // namespace ordinel
