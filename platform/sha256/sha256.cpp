#include "platform/sha256/sha256.hpp"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <new>
#include <stdexcept>
#include <string>

namespace platform::sha256 {
namespace {

// A failed OpenSSL call, with the library's own reason for it; running out of memory is reported
// as such. The library's error queue is emptied, since the failure is now ours to report.
[[noreturn]] void throw_openssl_failure(const char* what) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (ERR_GET_REASON(code) == ERR_R_MALLOC_FAILURE) throw std::bad_alloc();
  std::string message = std::string("sha256: ") + what;
  if (code != 0) {
    char reason[256];
    ERR_error_string_n(code, reason, sizeof reason);
    message += ": OpenSSL ";
    message += reason;
  }
  throw std::runtime_error(message);
}

// The algorithm fetched once for the process, as a library is loaded once: EVP_sha256() makes
// OpenSSL look the implementation up again on every digest, which costs more than hashing a
// small blob. It holds no data of any digest.
const EVP_MD* sha256_algorithm() {
  static const EVP_MD* const algorithm = [] {
    const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return fetched ? fetched : EVP_sha256();
  }();
  return algorithm;
}

}  // namespace

struct Hasher::Context {
  struct Free {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
  };
  std::unique_ptr<EVP_MD_CTX, Free> ctx{EVP_MD_CTX_new()};
};

// OpenSSL fails here only when memory runs out or the library is broken: not errors of the input.
Hasher::Hasher() : context_(std::make_unique<Context>()) {
  if (!context_->ctx) throw std::bad_alloc();  // EVP_MD_CTX_new fails only to allocate
  if (EVP_DigestInit_ex(context_->ctx.get(), sha256_algorithm(), nullptr) != 1) {
    throw_openssl_failure("cannot initialise the digest");
  }
}

Hasher::~Hasher() = default;
Hasher::Hasher(Hasher&&) noexcept = default;
Hasher& Hasher::operator=(Hasher&&) noexcept = default;

void Hasher::update(std::string_view bytes) {
  if (EVP_DigestUpdate(context_->ctx.get(), bytes.data(), bytes.size()) != 1) {
    throw_openssl_failure("digest update failed");
  }
}

Digest Hasher::finish() {
  Digest out{};
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(context_->ctx.get(), out.data(), &size) != 1 || size != out.size()) {
    throw_openssl_failure("digest finish failed");
  }
  return out;
}

Digest hash(std::string_view bytes) {
  Digest out{};
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &size, sha256_algorithm(), nullptr) != 1 ||
      size != out.size()) {
    throw_openssl_failure("digest failed");
  }
  return out;
}

}  // namespace platform::sha256
