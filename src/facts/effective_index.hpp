#pragma once
// The merged index of one jot or space file: its parsed index with the applied overlay and the
// Obsidian index folded in. The merges never remove anything; an element replaced by one with an
// equal key keeps its position.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "src/facts/index_records.hpp"
#include "src/facts/obsidian_records.hpp"
#include "src/facts/reference_records.hpp"

namespace kiv {

// One reference under its target's entry text.
struct GroupedReference {
  std::string as;
  EdgeAnnot annot;

  bool operator==(const GroupedReference&) const = default;
};

struct EffectiveIndex {
  std::set<std::string, std::less<>> tags;        // by bytes
  std::set<std::string, std::less<>> categories;  // by bytes
  // Target entry text as written (not parsed) to its references, at most one per category value
  // (none and the empty text being two values).
  std::map<std::string, std::vector<GroupedReference>, std::less<>> references;
  std::vector<std::string> unresolved_references;
  std::vector<FileRefObj> file_references;
  std::vector<XFileRefBody> cross_file_references;
  std::vector<ResourceObj> resources;
  std::vector<InterJotResourceBody> inter_jot_resources;
  std::vector<UrlBody> urls;
  std::vector<std::string> bookmarks;
  std::vector<TodoBody> todos;

  bool operator==(const EffectiveIndex&) const = default;
};

// Within the parsed index the first reference per target and category wins; an overlay
// reference replaces the one with its target and category, and an overlay todo the first todo
// with its `raw` text; anything without a match is appended.
EffectiveIndex merge_index_with_overlay(const ParsedIndex* parsed, const AppliedOverlay* overlay);

// Adds the Obsidian index's tags and categories, and one cross-file reference with an empty
// annotation per link or embed whose space and path are not already held that way.
void merge_obsidian_index(EffectiveIndex& index, const ObsidianIndex& obsidian);

}  // namespace kiv
