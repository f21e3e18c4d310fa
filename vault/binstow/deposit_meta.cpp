/*
 * Parses a meta text strictly: two lines are cut off the front in order, then the size and the
 * digest are decoded, and a failure at any step yields nullopt.
 */
#include "vault/binstow/deposit_meta.hpp"

#include <limits>

namespace vault::binstow {

namespace {

// Keeping sizes below 2^63 also means that a reader asking for size + 1 bytes cannot wrap to zero.
constexpr std::uint64_t kMaxSize = std::numeric_limits<std::int64_t>::max();

// Consumes one line ended by "\n" that starts with `key`, returning what follows the key.
std::optional<std::string_view> take_line(std::string_view& text, std::string_view key) {
  const auto end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = text.substr(0, end);
  // The line is consumed even when its key turns out wrong, so the caller must stop on nullopt.
  text.remove_prefix(end + 1);
  if (!line.starts_with(key)) return std::nullopt;
  return line.substr(key.size());
}

std::optional<std::uint64_t> parse_size(std::string_view digits) {
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying so that value cannot pass the limit: after 922337203685477580 a
    // final 7 is accepted and an 8 refused.
    if (value > (kMaxSize - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

int lowercase_hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<platform::sha256::Digest> parse_digest(std::string_view digits) {
  platform::sha256::Digest digest{};
  if (digits.size() != digest.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    const int high = lowercase_hex_digit(digits[2 * i]);
    const int low = lowercase_hex_digit(digits[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Two digits make one byte, high half first: "af" gives 10 << 4 | 15 = 175.
    digest[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return digest;
}

}  // namespace

std::optional<DepositMeta> parse_deposit_meta(std::string_view text) {
  const auto size_text = take_line(text, "size ");
  if (!size_text) return std::nullopt;
  const auto digest_text = take_line(text, "sha256 ");
  // Both lines are gone from text by now, so a single leftover byte refuses the whole.
  if (!digest_text || !text.empty()) return std::nullopt;
  const auto size = parse_size(*size_text);
  const auto digest = parse_digest(*digest_text);
  if (!size || !digest) return std::nullopt;
  return DepositMeta{*size, *digest};
}

}  // namespace vault::binstow
