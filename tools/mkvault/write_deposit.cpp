/*
 * Stores one blob as a deposit directory named by its hash, holding a meta file and a bytes file,
 * and can spoil it in one chosen way. The hash is taken from the undamaged bytes and returned
 * whatever the damage, so callers can refer to a broken deposit like a whole one. Both contents
 * are composed in memory, altered by the damage case, and only then written.
 */
#include "tools/mkvault/write_deposit.hpp"

#include <fstream>
#include <system_error>

#include "platform/sha256/sha256.hpp"

namespace mkvault {

namespace {

std::string hex(const platform::sha256::Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const auto byte : digest) {
    // High half first: 47 gives '2', then 'f'.
    out += kDigits[byte >> 4];
    out += kDigits[byte & 15];
  }
  return out;
}

std::expected<void, std::string> write_file(const std::filesystem::path& path,
                                            std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) return std::unexpected("cannot write " + path.string());
  return {};
}

}  // namespace

std::string meta_text(std::string_view bytes) {
  return "size " + std::to_string(bytes.size()) + "\nsha256 " + hex(platform::sha256::hash(bytes)) +
         "\n";
}

std::expected<vault::hordel::Hash, std::string> write_deposit(const std::filesystem::path& cella,
                                                              std::string_view bytes,
                                                              Damage damage) {
  const auto hash = vault::hordel::Hash::of(bytes);
  if (damage == Damage::Missing) return hash;

  const auto directory = cella / "deposita" / hash.to_hex();
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return std::unexpected("cannot create " + directory.string() + ": " + error.message());

  const std::string altered = std::string(bytes) + "x";
  std::string meta = meta_text(bytes);
  std::string stored(bytes);
  switch (damage) {
    case Damage::None:
    case Damage::Missing:
    case Damage::NoBytes:
      break;
    case Damage::Meta:
      // The digits after "size " stay, so 12 bytes give "size 012": the same number with a leading
      // zero.
      meta = "size 0" + meta.substr(5);
      break;
    case Damage::Size:
      stored = altered;
      break;
    case Damage::Sha256: {
      // Only the digest line is taken from the altered text; the size stays true.
      const std::string wrong = meta_text(altered);
      meta = "size " + std::to_string(bytes.size()) + wrong.substr(wrong.find('\n'));
      break;
    }
    case Damage::Blake3:
      // Meta and bytes agree with each other, but not with the directory name.
      meta = meta_text(altered);
      stored = altered;
      break;
  }
  if (auto written = write_file(directory / "meta", meta); !written) {
    return std::unexpected(written.error());
  }
  if (damage == Damage::NoBytes) {
    // An earlier deposit of the same content may have left a bytes file here.
    std::filesystem::remove(directory / "bytes", error);
    return hash;
  }
  if (auto written = write_file(directory / "bytes", stored); !written) {
    return std::unexpected(written.error());
  }
  return hash;
}

}  // namespace mkvault
