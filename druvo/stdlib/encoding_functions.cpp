/*
 * Turns display text into a digest or a binary-to-text encoding, and decodes text by format name.
 * Both directions give one value, and a failed decode comes back as null rather than as an error.
 */
#include "druvo/stdlib/encoding_functions.hpp"

#include <optional>
#include <string>

#include "druvo/encoding/base32.hpp"
#include "druvo/encoding/base64.hpp"
#include "druvo/encoding/decode_basen.hpp"
#include "druvo/encoding/decode_json.hpp"
#include "druvo/encoding/decode_toml.hpp"
#include "druvo/encoding/decode_xml.hpp"
#include "druvo/encoding/decode_yaml.hpp"
#include "druvo/encoding/hex.hpp"
#include "druvo/encoding/sha256_digest.hpp"
#include "platform/unicode/utf8.hpp"

namespace druvo {
namespace {

Value from_decoded(std::optional<Value> decoded) {
  return decoded ? std::move(*decoded) : Value::null();
}

}  // namespace

Value decode_text(std::string_view format, std::string_view text) {
  if (format == "json") return from_decoded(decode_json(text));
  if (format == "yaml") return from_decoded(decode_yaml(text));
  if (format == "toml") return from_decoded(decode_toml(text));
  if (format == "xml") return from_decoded(decode_xml(text));
  // A name other than the four document formats lands here, unknown ones included.
  auto bytes = decode_basen(format, text);
  // A binary decode can give arbitrary bytes, and only valid UTF-8 may become a text value.
  if (!bytes || !platform::unicode::is_valid_utf8(*bytes)) return Value::null();
  return Value::text(std::move(*bytes));
}

Value encode_text(Encoding encoding, std::string_view display) {
  switch (encoding) {
    case Encoding::Sha256:
      return Value::text(sha256_hex(display));
    case Encoding::Base64:
      return Value::text(base64_encode(display, kStandardBase64Alphabet, true));
    case Encoding::Base64Url:
      return Value::text(base64_encode(display, kUrlSafeBase64Alphabet, false));
    case Encoding::Base32:
      return Value::text(base32_encode(display));
    case Encoding::Crockford32:
      return Value::text(crockford32_encode(display));
    case Encoding::Hex: {
      std::string text;
      append_hex_bytes(display, text);
      return Value::text(std::move(text));
    }
  }
  // The switch has no default, so a compiler can warn about an enumerator without a case; this
  // line answers a value outside the enumerators.
  return Value::null();
}

}  // namespace druvo
