/*
 * Tells why a fact blob would be refused: it parses the blob, finds the fact's kind in a table and
 * runs that kind's check only for its message. An empty result means no refusal, which includes
 * kinds that have no row in the table.
 */
#include "src/facts/model_refusal.hpp"

#include <array>
#include <utility>

#include "src/facts/decode_body.hpp"
#include "src/facts/entry_records.hpp"
#include "src/facts/index_records.hpp"
#include "src/facts/obsidian_records.hpp"
#include "vault/cartulor/fact/parse_fact_blob.hpp"

namespace kiv {

namespace {

using platform::json::Object;

// The decoded record is thrown away; only the error matters. Each instantiation has the same
// signature, so all of them fit the `check` pointer of the table.
template <typename Record>
std::optional<std::string> refusal_of(const Object& body) {
  auto decoded = decode_body<Record>(body);
  if (decoded) return std::nullopt;
  return std::move(decoded.error().message);
}

// Kinds the model reads by one text member rather than through a record.
std::optional<std::string> text_member_refusal(const Object& body, std::string_view key) {
  // An absent member and one holding a number or a list get the same message.
  const auto* value = body.find(key);
  if (value != nullptr && value->if_string() != nullptr) return std::nullopt;
  return "no text under `" + std::string(key) + "`";
}

// A plain function pointer is enough because no check captures anything. Keep the array's count
// equal to its rows: a larger count would leave elements with a null `check`.
struct KindCheck {
  std::string_view kind;
  std::optional<std::string> (*check)(const Object&);
};

// The kinds that build_model_from_listings decodes, each with the record it decodes into.
constexpr std::array<KindCheck, 14> kChecks = {{
    {"kiv/id", refusal_of<Ident>},
    {"kiv/jot", refusal_of<Birth>},
    {"jot/index", refusal_of<ParsedIndex>},
    {"kiv/applied", refusal_of<AppliedOverlay>},
    {"obsidian/index", refusal_of<ObsidianIndex>},
    {"kiv/profile", refusal_of<ProfileConfig>},
    {"kiv/counter", refusal_of<CounterBody>},
    {"kiv/attachment", refusal_of<AttachmentBody>},
    {"kiv/space", refusal_of<SpaceBody>},
    {"kiv/template", refusal_of<TemplateBody>},
    {"kiv/saved-query", refusal_of<SavedQueryBody>},
    {"kiv/extraction", refusal_of<ExtractionBody>},
    {"core/mime", [](const Object& body) { return text_member_refusal(body, "mime_type"); }},
    {"kiv/vault", [](const Object& body) { return text_member_refusal(body, "protocol"); }},
}};

}  // namespace

std::optional<std::string> model_refusal(std::string_view fact_blob) {
  auto fact = vault::cartulor::parse_fact_blob(fact_blob);
  // Without a parsed fact there is neither kind nor body to check, so the reader's message is the
  // whole answer.
  if (!fact) return fact.error().message();
  for (const auto& [kind, check] : kChecks) {
    if (fact->kind == kind) return check(fact->body);
  }
  return std::nullopt;
}

}  // namespace kiv
