#include "platform/unicode/normalization.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/unicode/icu_chunks.hpp"
#include "platform/unicode/utf8.hpp"

namespace platform::unicode {

namespace {

// A failed ICU call, named by what was asked and by ICU's own name for the status. Running out of
// memory is reported as such, not as a fault of the library.
[[noreturn]] void throw_icu_failure(const char* what, UErrorCode status) {
  if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  throw std::runtime_error(std::string("unicode: ") + what + ": ICU " + u_errorName(status));
}

// ICU's data is linked in, so failing to load the NFC tables is a broken build.
const icu::Normalizer2& nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* instance = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) throw_icu_failure("NFC data unavailable", status);
  if (instance == nullptr) throw std::runtime_error("unicode: NFC data unavailable");
  return *instance;
}

// No ASCII character combines with what precedes it, so NFC has a boundary before each one.
bool before_ascii(std::string_view text, std::size_t pos) {
  return static_cast<unsigned char>(text[pos]) < 0x80;
}

icu::UnicodeString from_utf8(std::string_view piece) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(piece.data(), static_cast<std::int32_t>(piece.size())));
}

}  // namespace

std::string to_nfc(std::string_view utf8) {
  const icu::Normalizer2& normalizer = nfc();
  std::string out;
  out.reserve(utf8.size());
  for (std::string_view piece : detail::split_for_icu(utf8, detail::kIcuPieceBytes, before_ascii)) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString normal = normalizer.normalize(from_utf8(piece), status);
    if (U_FAILURE(status)) throw_icu_failure("NFC normalisation failed", status);
    normal.toUTF8String(out);
  }
  return out;
}

bool is_nfc(std::string_view utf8) {
  if (!is_valid_utf8(utf8)) return false;
  const icu::Normalizer2& normalizer = nfc();
  for (std::string_view piece : detail::split_for_icu(utf8, detail::kIcuPieceBytes, before_ascii)) {
    UErrorCode status = U_ZERO_ERROR;
    const bool normal = normalizer.isNormalized(from_utf8(piece), status);
    if (U_FAILURE(status)) throw_icu_failure("NFC check failed", status);
    if (!normal) return false;
  }
  return true;
}

}  // namespace platform::unicode
