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

bool is_encoding_function(std::string_view name) {
  return name == "sha256" || name == "base64" || name == "base64url" || name == "base32" ||
         name == "crockford32" || name == "hex" || name == "decode" || name == "dec";
}

Value decode_text(std::string_view format, std::string_view text) {
  if (format == "json") return from_decoded(decode_json(text));
  if (format == "yaml") return from_decoded(decode_yaml(text));
  if (format == "toml") return from_decoded(decode_toml(text));
  if (format == "xml") return from_decoded(decode_xml(text));
  auto bytes = decode_basen(format, text);
  if (!bytes || !platform::unicode::is_valid_utf8(*bytes)) return Value::null();
  return Value::text(std::move(*bytes));
}

Value apply_encoding_function(std::string_view name, std::string_view display,
                              std::string_view format) {
  if (name == "sha256") return Value::text(sha256_hex(display));
  if (name == "base64") return Value::text(base64_encode(display, kStandardBase64Alphabet, true));
  if (name == "base64url") {
    return Value::text(base64_encode(display, kUrlSafeBase64Alphabet, false));
  }
  if (name == "base32") return Value::text(base32_encode(display));
  if (name == "crockford32") return Value::text(crockford32_encode(display));
  if (name == "hex") {
    std::string text;
    append_hex_bytes(display, text);
    return Value::text(std::move(text));
  }
  if (name == "decode" || name == "dec") return decode_text(format, display);
  return Value::null();
}

}  // namespace druvo
