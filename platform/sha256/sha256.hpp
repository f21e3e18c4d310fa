#pragma once
// SHA-256 through OpenSSL: the object store's integrity check and the query function sha256.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform::sha256 {

using Digest = std::array<std::uint8_t, 32>;

class Hasher {
 public:
  Hasher();
  ~Hasher();
  Hasher(Hasher&&) noexcept;
  Hasher& operator=(Hasher&&) noexcept;
  void update(std::string_view bytes);
  Digest finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

Digest hash(std::string_view bytes);

}  // namespace platform::sha256
