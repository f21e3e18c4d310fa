#include "platform/sha256/sha256.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace platform::sha256 {

struct Hasher::Context {
  struct Free {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> ctx{EVP_MD_CTX_new()};
};

// OpenSSL fails here only when memory runs out or the library is broken: invariants, not errors.
Hasher::Hasher() : context_(std::make_unique<Context>()) {
  if (!context_->ctx || EVP_DigestInit_ex(context_->ctx.get(), EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("sha256: cannot initialise the digest");
  }
}

Hasher::~Hasher() = default;
Hasher::Hasher(Hasher&&) noexcept = default;
Hasher& Hasher::operator=(Hasher&&) noexcept = default;

void Hasher::update(std::string_view bytes) {
  if (EVP_DigestUpdate(context_->ctx.get(), bytes.data(), bytes.size()) != 1) {
    throw std::runtime_error("sha256: digest update failed");
  }
}

Digest Hasher::finish() {
  Digest out{};
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(context_->ctx.get(), out.data(), &size) != 1 || size != out.size()) {
    throw std::runtime_error("sha256: digest finish failed");
  }
  return out;
}

Digest hash(std::string_view bytes) {
  Hasher hasher;
  hasher.update(bytes);
  return hasher.finish();
}

}  // namespace platform::sha256
