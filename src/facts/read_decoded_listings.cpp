#include "src/facts/read_decoded_listings.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/expected/propagate.hpp"
#include "src/facts/body_text.hpp"
#include "src/facts/decode_body.hpp"
#include "src/facts/decode_body_text.hpp"
#include "vault/cartulor/index/fact_from_row.hpp"
#include "vault/cartulor/index/index_readers.hpp"

namespace kiv {

namespace {

using vault::cartulor::FactRow;

// The kinds of the listings, in the positions of the one pass over the rows.
constexpr std::array<std::string_view, 15> kKinds = {
    "kiv/id",       "kiv/jot",         "jot/index",      "kiv/applied",   "obsidian/index",
    "kiv/profile",  "kiv/counter",     "kiv/attachment", "core/mime",     "kiv/space",
    "kiv/template", "kiv/saved-query", "kiv/extraction", "core/blob-ref", "kiv/vault"};

std::vector<FactRow>& rows_of(vault::cartulor::FactRowsByKind& rows, std::string_view kind) {
  const auto position = std::find(kKinds.begin(), kKinds.end(), kind);
  return rows[static_cast<std::size_t>(position - kKinds.begin())];
}

std::unexpected<AppError> vault_failure(vault::cartulor::VaultError error) {
  return std::unexpected(AppError::from_vault_error(std::move(error)));
}

// The newest row of each entry, by entry id text, as the latest listing orders them: a run of one
// entry in seq order, of which the last counts.
std::vector<const FactRow*> latest_rows_by_text(const std::vector<FactRow>& rows) {
  std::vector<const FactRow*> order(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) order[i] = &rows[i];
  std::stable_sort(order.begin(), order.end(),
                   [](const FactRow* a, const FactRow* b) { return a->entry_id < b->entry_id; });
  std::vector<const FactRow*> latest;
  latest.reserve(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i + 1 < order.size() && order[i]->entry_id == order[i + 1]->entry_id) continue;
    latest.push_back(order[i]);
  }
  return latest;
}

// A row's parsed entry id with its position, ordered as the id's bytes, then by position.
struct RowKey {
  EntryId id;
  std::uint32_t position = 0;

  bool operator<(const RowKey& other) const noexcept {
    if (id != other.id) return id < other.id;
    return position < other.position;
  }
};

// Calls `visit(entry, row)` for the newest row of each entry, by entry id text, and stops at the
// first error it returns; an id that does not parse is the error of its turn in that order.
//
// An id that parses is in the one canonical form: equal ids are equal texts, and the order of
// the ids' bytes is the order of their texts (hexadecimal digits in ASCII order, hyphens in fixed
// places). So when every id parses, the rows are parsed once and sorted on their 16 bytes;
// otherwise the texts are sorted, as the listing does, and each newest row parsed in its turn.
template <typename Visit>
std::expected<void, AppError> each_latest(const std::vector<FactRow>& rows, Visit visit) {
  std::vector<RowKey> keys;
  keys.reserve(rows.size());
  bool all_parse = rows.size() <= std::numeric_limits<std::uint32_t>::max();
  for (std::size_t i = 0; all_parse && i < rows.size(); ++i) {
    auto entry = vault::cartulor::parse_entry_id(rows[i].entry_id);
    if (!entry) {
      all_parse = false;
      break;
    }
    keys.push_back({*entry, static_cast<std::uint32_t>(i)});
  }
  if (all_parse) {
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (i + 1 < keys.size() && keys[i].id == keys[i + 1].id) continue;
      if (auto done = visit(keys[i].id, rows[keys[i].position]); !done) return done;
    }
    return {};
  }
  for (const FactRow* row : latest_rows_by_text(rows)) {
    auto entry = vault::cartulor::parse_entry_id(row->entry_id);
    if (!entry) return vault_failure(std::move(entry.error()));
    if (auto done = visit(*entry, *row); !done) return done;
  }
  return {};
}

// One row's body decoded into `record`, which starts out value-initialized: true when it
// decodes, false when it does not (the record is then to be dropped), or the error that the
// listing would have reported for the row.
template <typename Record>
std::expected<bool, AppError> decode_row(std::string_view kind, const FactRow& row,
                                         Record& record) {
  switch (body_text::decode_text(row.body, record)) {
    case body_text::Outcome::Decoded:
      return true;
    case body_text::Outcome::Refused:
      return false;
    case body_text::Outcome::Generic:
      break;
  }
  auto fact = vault::cartulor::fact_from_row(row.entry_id, kind, row.body);
  if (!fact) return vault_failure(std::move(fact.error()));
  auto decoded = decode_body<Record>(fact->body);
  if (!decoded) return false;
  // Whatever the direct read left in the record is replaced whole.
  record = std::move(*decoded);
  return true;
}

// The error the listing would report for a row whose record nobody reads, or nothing.
std::expected<void, AppError> check_row(std::string_view kind, const FactRow& row) {
  if (body_text::check_body_text(row.body)) return {};
  auto fact = vault::cartulor::fact_from_row(row.entry_id, kind, row.body);
  if (!fact) return vault_failure(std::move(fact.error()));
  return {};
}

template <typename Record>
std::expected<void, AppError> decode_latest(std::string_view kind, std::vector<FactRow>& rows,
                                            std::vector<DecodedFact<Record>>& into) {
  into.reserve(rows.size());
  auto done = each_latest(
      rows, [&](const EntryId& entry, const FactRow& row) -> std::expected<void, AppError> {
        // Decoded in place: a record is large, and moving it through the layers costs.
        auto& decoded = into.emplace_back();
        decoded.entry = entry;
        auto kept = decode_row(kind, row, decoded.record);
        if (!kept || !*kept) into.pop_back();
        if (!kept) return std::unexpected(std::move(kept.error()));
        return {};
      });
  std::vector<FactRow>().swap(rows);
  return done;
}

// The string value of a body's top-level key, the last one written when the key repeats; none
// for any other value. The generic route when the text is not vouched for.
std::expected<std::optional<std::string>, AppError> string_member(std::string_view kind,
                                                                  const FactRow& row,
                                                                  std::string_view key) {
  body_text::BodyText text(row.body);
  if (text.peek() == '{') {
    std::optional<std::string> found;
    std::string buffer;
    std::string_view name;
    text.enter();
    while (text.next_key(buffer, name)) {
      if (name == key) {
        found.reset();
        if (text.peek() == '"') {
          text.read_string(found.emplace());
          continue;
        }
      }
      text.skip_value();
    }
    if (text.finish()) return found;
  }
  auto fact = vault::cartulor::fact_from_row(row.entry_id, kind, row.body);
  if (!fact) return vault_failure(std::move(fact.error()));
  const auto* value = fact->body.find(key);
  const auto* member = value == nullptr ? nullptr : value->if_string();
  if (member == nullptr) return std::optional<std::string>();
  return std::optional<std::string>(*member);
}

}  // namespace

std::expected<std::optional<DecodedListings>, AppError> read_decoded_listings(
    const vault::cartulor::VaultReads& view) {
  DecodedListings listings;
  // The order of the reads and of the rows within them is the generic route's, so that a broken
  // index reports the same failure.
  auto paths = view.paths_with_prefix(std::nullopt);
  if (!paths) return vault_failure(std::move(paths.error()));
  listings.paths = std::move(*paths);
  auto grouped = view.fact_rows_of_kinds(kKinds);
  // Without the one pass (or when it failed) the generic route reads listing by listing and
  // reports what those reads meet, in their order.
  if (!grouped || !*grouped) return std::optional<DecodedListings>();
  auto& rows = **grouped;

  std::expected<void, AppError> done;
  const auto step = [&](auto&& read) {
    if (done) done = read();
    return done.has_value();
  };
  step([&] { return decode_latest("kiv/id", rows_of(rows, "kiv/id"), listings.idents); });
  step([&] { return decode_latest("kiv/jot", rows_of(rows, "kiv/jot"), listings.births); });
  step([&] {
    return decode_latest("jot/index", rows_of(rows, "jot/index"), listings.parsed_indexes);
  });
  step([&] {
    return decode_latest("kiv/applied", rows_of(rows, "kiv/applied"), listings.applied_overlays);
  });
  step([&] {
    return decode_latest("obsidian/index", rows_of(rows, "obsidian/index"),
                         listings.obsidian_indexes);
  });
  step([&] {
    return decode_latest("kiv/profile", rows_of(rows, "kiv/profile"), listings.profiles);
  });
  step([&] {
    return decode_latest("kiv/counter", rows_of(rows, "kiv/counter"), listings.counters);
  });
  step([&] {
    return decode_latest("kiv/attachment", rows_of(rows, "kiv/attachment"), listings.attachments);
  });
  step([&]() -> std::expected<void, AppError> {
    return each_latest(
        rows_of(rows, "core/mime"),
        [&](const EntryId& entry, const FactRow& row) -> std::expected<void, AppError> {
          auto mime = KIV_TRY(string_member("core/mime", row, "mime_type"));
          if (mime) listings.mime_types.emplace_back(entry, std::move(*mime));
          return {};
        });
  });
  step([&]() -> std::expected<void, AppError> {
    auto contents = view.entries_with_content();
    if (!contents) return vault_failure(std::move(contents.error()));
    listings.contents = std::move(*contents);
    return {};
  });
  step([&] { return decode_latest("kiv/space", rows_of(rows, "kiv/space"), listings.spaces); });
  step([&] {
    return decode_latest("kiv/template", rows_of(rows, "kiv/template"), listings.templates);
  });
  step([&] {
    return decode_latest("kiv/saved-query", rows_of(rows, "kiv/saved-query"),
                         listings.saved_queries);
  });
  step([&]() -> std::expected<void, AppError> {
    const auto& extraction_rows = rows_of(rows, "kiv/extraction");
    listings.extractions.reserve(extraction_rows.size());
    for (const FactRow& row : extraction_rows) {
      auto entry = vault::cartulor::parse_entry_id(row.entry_id);
      if (!entry) return vault_failure(std::move(entry.error()));
      auto& record = listings.extractions.emplace_back();
      record.entry = *entry;
      record.state_ns = row.state_ns;
      auto kept = decode_row("kiv/extraction", row, record.body);
      if (!kept || !*kept) listings.extractions.pop_back();
      if (!kept) return std::unexpected(std::move(kept.error()));
    }
    return {};
  });
  step([&]() -> std::expected<void, AppError> {
    const auto& blob_ref_rows = rows_of(rows, "core/blob-ref");
    listings.blob_refs.reserve(blob_ref_rows.size());
    for (const FactRow& row : blob_ref_rows) {
      auto entry = vault::cartulor::parse_entry_id(row.entry_id);
      if (!entry) return vault_failure(std::move(entry.error()));
      if (auto checked = check_row("core/blob-ref", row); !checked) return checked;
      listings.blob_refs.emplace_back(*entry, row.state_ns);
    }
    return {};
  });
  step([&]() -> std::expected<void, AppError> {
    const FactRow* first = nullptr;
    EntryId first_entry;
    auto markers =
        each_latest(rows_of(rows, "kiv/vault"),
                    [&](const EntryId& entry, const FactRow& row) -> std::expected<void, AppError> {
                      if (auto checked = check_row("kiv/vault", row); !checked) return checked;
                      listings.vault_marker_entries.push_back(entry);
                      if (first == nullptr || entry < first_entry) {
                        first = &row;
                        first_entry = entry;
                      }
                      return {};
                    });
    if (!markers) return markers;
    if (first != nullptr) {
      auto protocol = KIV_TRY(string_member("kiv/vault", *first, "protocol"));
      listings.first_marker_protocol = std::move(protocol);
    }
    return {};
  });
  if (!done) return std::unexpected(std::move(done.error()));
  return std::optional<DecodedListings>(std::move(listings));
}

}  // namespace kiv
