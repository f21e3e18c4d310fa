#include "vault/cartulor/fact/compact_body_text.hpp"

#include "platform/json/write_compact.hpp"

namespace vault::cartulor {
namespace {

constexpr std::size_t kTypicalBodyBytes = 512;

}  // namespace

std::string compact_body_text(const platform::json::Object& body) {
  // The writer's output is fixed byte for byte, which is exactly the index's form. Members are
  // written one by one so that the body itself is never copied into a value.
  std::string out;
  // Most bodies are a few hundred bytes: one allocation instead of a run of doublings.
  out.reserve(kTypicalBodyBytes);
  out += '{';
  bool first = true;
  for (const auto& member : body) {
    if (!first) out += ',';
    first = false;
    platform::json::append_compact(out, platform::json::Value(std::string_view(member.key)));
    out += ':';
    platform::json::append_compact(out, member.value);
  }
  out += '}';
  return out;
}

}  // namespace vault::cartulor
