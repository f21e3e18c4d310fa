#pragma once
// The bytes of base.bin, fold.bin and case.bin, assembled into the library when it is built.

#include <cstdint>
#include <span>

namespace ordinel {

std::span<const std::uint8_t> embedded_base_bin();
std::span<const std::uint8_t> embedded_fold_bin();
std::span<const std::uint8_t> embedded_case_bin();

}  // namespace ordinel
