#pragma once
// The questions the arbor asks of the model, answered from the maps and the lookup tables built
// with it. None changes the model. Where a record holds an entry id as text, the id is written in
// its canonical form and compared byte for byte, unless the text is parsed.

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/errors/app_error.hpp"
#include "src/facts/effective_index.hpp"
#include "src/facts/model.hpp"
#include "vault/cartulor/fact/fact.hpp"
#include "vault/cartulor/index/index_readers.hpp"
#include "vault/cartulor/vault/vault_reads.hpp"

namespace kiv {

using JotAttachment = std::pair<EntryId, std::reference_wrapper<const AttachmentBody>>;
using ProfileJot = std::pair<EntryId, std::reference_wrapper<const Ident>>;

// The listings of the model build, through the snapshot or the vault.
std::expected<std::vector<vault::cartulor::Fact>, AppError> read_latest_facts(
    const vault::cartulor::VaultReads& view, std::string_view kind);
std::expected<std::vector<vault::cartulor::IndexedFact>, AppError> read_all_facts(
    const vault::cartulor::VaultReads& view, std::string_view kind);

// A jot or space file owns itself; an attachment is owned by the jot its `jot` text parses to;
// an extracted text by the owner of the attachment it was extracted from. Otherwise none.
std::optional<EntryId> owner_of_entry(const Model& model, const EntryId& entry);

// The entry holding the extraction of `entry` recorded in the newest state (the later one among
// equals).
std::optional<EntryId> latest_extraction_of(const Model& model, const EntryId& entry);

// The attachments whose `jot` is the jot's id text, detached ones left out, by file name bytes.
std::vector<JotAttachment> attachments_of_jot(const Model& model, const EntryId& jot);

// The jots whose Ident names `profile` exactly and that have a path, by their id.
std::vector<ProfileJot> jots_of_profile(const Model& model, std::string_view profile);

// The bytes of the entry's current content blob, checked against its hash.
std::expected<std::string, AppError> entry_content(const Model& model, const EntryId& entry);

// NotFound "profile " + name when no profile has exactly that name.
std::expected<std::reference_wrapper<const NamedRecord<ProfileConfig>>, AppError> profile_config(
    const Model& model, std::string_view name);

// A new merged index; all fields empty for an entry with none of the three records.
EffectiveIndex effective_index(const Model& model, const EntryId& entry);

}  // namespace kiv
