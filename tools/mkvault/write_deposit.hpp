#pragma once
// Stores one blob in a cella the way the kiv tool does: deposita/<blake3>/meta and bytes.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/mkvault/description.hpp"
#include "vault/hordel/hash.hpp"

namespace mkvault {

// Returns the blob's name (the BLAKE3 of `bytes`) whatever `damage` does to what is stored.
std::expected<vault::hordel::Hash, std::string> write_deposit(const std::filesystem::path& cella,
                                                              std::string_view bytes,
                                                              Damage damage);

// The meta file text for `bytes`: "size <N>\nsha256 <hex>\n".
std::string meta_text(std::string_view bytes);

}  // namespace mkvault
