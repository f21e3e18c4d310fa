#pragma once
// The merged index of one jot or space file: its parsed index with the applied overlay and the
// Obsidian index folded in. The merges never remove anything; an element replaced by one with an
// equal key keeps its position.
//
// The index views the records it was merged from (texts, references and lists of the parsed
// index, the overlay and the Obsidian index), which must outlive it; only the lists that a merge
// changed are held as copies. A tree of 10,000 jots thus keeps a few vectors of views per entry
// instead of a copy of every record.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/facts/index_records.hpp"
#include "src/facts/obsidian_records.hpp"
#include "src/facts/reference_records.hpp"

namespace kiv {

struct EffectiveIndex {
  EffectiveIndex() = default;
  // The lists may view the index's own copies, which a move keeps in place and a copy would not.
  EffectiveIndex(EffectiveIndex&&) noexcept = default;
  EffectiveIndex& operator=(EffectiveIndex&&) noexcept = default;
  EffectiveIndex(const EffectiveIndex&) = delete;
  EffectiveIndex& operator=(const EffectiveIndex&) = delete;

  std::vector<std::string_view> tags;        // by bytes, each once
  std::vector<std::string_view> categories;  // by bytes, each once
  // By the target entry text as written (not parsed), by bytes; within a target in merge order,
  // at most one per category value (none and the empty text being two values).
  std::vector<const EdgeBody*> references;
  std::span<const std::string> unresolved_references;
  std::span<const FileRefObj> file_references;
  std::span<const XFileRefBody> cross_file_references;
  std::span<const ResourceObj> resources;
  std::span<const InterJotResourceBody> inter_jot_resources;
  std::span<const UrlBody> urls;
  std::span<const std::string> bookmarks;
  std::span<const TodoBody> todos;

  // The lists a merge changed, which `todos` and `cross_file_references` then view.
  std::vector<TodoBody> merged_todos;
  std::vector<XFileRefBody> merged_cross_file_references;

  // By the elements, references by the records they view.
  friend bool operator==(const EffectiveIndex& left, const EffectiveIndex& right);
};

// The references to `target` (bytes as written), in their order.
std::span<const EdgeBody* const> references_to(const EffectiveIndex& index,
                                               std::string_view target);

// Within the parsed index the first reference per target and category wins; an overlay
// reference replaces the one with its target and category, and an overlay todo the first todo
// with its `raw` text; anything without a match is appended.
EffectiveIndex merge_index_with_overlay(const ParsedIndex* parsed, const AppliedOverlay* overlay);

// Adds the Obsidian index's tags and categories, and one cross-file reference with an empty
// annotation per link or embed whose space and path are not already held that way.
void merge_obsidian_index(EffectiveIndex& index, const ObsidianIndex& obsidian);

}  // namespace kiv
