/*
 * Places the bytes of the data files in a read-only section with the assembler's .incbin and hands
 * them out as spans and string views, without copying. Each file sits between a start label and an
 * _end label, and its length is the distance between the two. The list in tailoring_files.def is
 * expanded three times, for the assembly, the declarations and the run-time table, each time under
 * another definition of the same macro, so that all three agree on symbols and order.
 */
#include "ordinel/data/embedded_tables.hpp"

#include <array>
#include <cstdint>

// The build passes the folder of the embedded files and recompiles this file when any of them
// changes.
#ifndef KIV_ORDINEL_DATA_DIR
#error "KIV_ORDINEL_DATA_DIR must name the folder of the embedded .bin files"
#endif

// Hidden symbols, so that position-independent code reaches them without the GOT and the
// module does not export them.
#define KIV_ORDINEL_EMBED(symbol, file)      \
  ".hidden " #symbol                         \
  "\n"                                       \
  ".globl " #symbol                          \
  "\n"                                       \
  ".type " #symbol                           \
  ", @object\n"                              \
  ".balign 16\n" #symbol                     \
  ":\n"                                      \
  ".incbin \"" KIV_ORDINEL_DATA_DIR "/" file \
  "\"\n"                                     \
  ".hidden " #symbol                         \
  "_end\n"                                   \
  ".globl " #symbol "_end\n" #symbol "_end:\n"

// clang-format off
asm(".pushsection .rodata.kiv_ordinel_tables, \"a\", @progbits\n"
    KIV_ORDINEL_EMBED(kiv_ordinel_base_bin, "base.bin")
    KIV_ORDINEL_EMBED(kiv_ordinel_fold_bin, "fold.bin")
    KIV_ORDINEL_EMBED(kiv_ordinel_case_bin, "case.bin")
#define KIV_ORDINEL_TAILORING(symbol, file) \
    KIV_ORDINEL_EMBED(kiv_ordinel_tailoring_##symbol, "tailorings/" file)
#include "ordinel/data/tailoring_files.def"
#undef KIV_ORDINEL_TAILORING
    ".popsection\n");
// clang-format on

extern "C" {
// C linkage keeps these names equal to the assembler labels. They are arrays of unknown bound so
// that the name itself is the label's address, not a value loaded from it.
__attribute__((visibility("hidden"))) extern const std::uint8_t kiv_ordinel_base_bin[];
__attribute__((visibility("hidden"))) extern const std::uint8_t kiv_ordinel_base_bin_end[];
__attribute__((visibility("hidden"))) extern const std::uint8_t kiv_ordinel_fold_bin[];
__attribute__((visibility("hidden"))) extern const std::uint8_t kiv_ordinel_fold_bin_end[];
__attribute__((visibility("hidden"))) extern const std::uint8_t kiv_ordinel_case_bin[];
__attribute__((visibility("hidden"))) extern const std::uint8_t kiv_ordinel_case_bin_end[];
// Declared as char, unlike the tables above, so that string views can be built on them without a
// cast.
#define KIV_ORDINEL_TAILORING(symbol, file)                                                 \
  __attribute__((visibility("hidden"))) extern const char kiv_ordinel_tailoring_##symbol[]; \
  __attribute__((visibility("hidden"))) extern const char kiv_ordinel_tailoring_##symbol##_end[];
#include "ordinel/data/tailoring_files.def"
#undef KIV_ORDINEL_TAILORING
}

namespace ordinel {

// The alignment padding comes after the previous file's _end label, so it counts towards no file's
// length.
std::span<const std::uint8_t> embedded_base_bin() {
  return {kiv_ordinel_base_bin, kiv_ordinel_base_bin_end};
}

std::span<const std::uint8_t> embedded_fold_bin() {
  return {kiv_ordinel_fold_bin, kiv_ordinel_fold_bin_end};
}

std::span<const std::uint8_t> embedded_case_bin() {
  return {kiv_ordinel_case_bin, kiv_ordinel_case_bin_end};
}

// Entries keep the order of tailoring_files.def. The locale registry finds files here by binary
// search on the name, so that list must stay sorted by name.
std::span<const EmbeddedFile> embedded_tailoring_files() {
  // The symbols' addresses are known only at link time, so the table is filled on first use.
  static const auto files = std::to_array<EmbeddedFile>({
#define KIV_ORDINEL_TAILORING(symbol, file)                                               \
  {file, std::string_view(kiv_ordinel_tailoring_##symbol,                                 \
                          static_cast<std::size_t>(kiv_ordinel_tailoring_##symbol##_end - \
                                                   kiv_ordinel_tailoring_##symbol))},
#include "ordinel/data/tailoring_files.def"
#undef KIV_ORDINEL_TAILORING
  });
  // The array is static, so the returned span stays valid after the call.
  return files;
}

}  // namespace ordinel
