#include "src/facts/effective_index.hpp"

#include <unordered_map>
#include <utility>

namespace kiv {

namespace {

// The first element of the target's group whose category equals the reference's, creating the
// group when the target is new; null when the group holds no such element.
GroupedReference* find_in_group(std::vector<GroupedReference>& group, const EdgeBody& reference) {
  for (GroupedReference& held : group) {
    if (held.annot.category == reference.annot.category) return &held;
  }
  return nullptr;
}

std::vector<GroupedReference>& group_of(EffectiveIndex& index, const std::string& target) {
  auto found = index.references.find(target);
  if (found == index.references.end()) found = index.references.try_emplace(target).first;
  return found->second;
}

void add_texts(std::set<std::string, std::less<>>& set, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) set.insert(text);
}

}  // namespace

EffectiveIndex merge_index_with_overlay(const ParsedIndex* parsed, const AppliedOverlay* overlay) {
  EffectiveIndex index;
  if (parsed != nullptr) {
    add_texts(index.tags, parsed->tags);
    add_texts(index.categories, parsed->categories);
    for (const EdgeBody& reference : parsed->references) {
      auto& group = group_of(index, reference.entry);
      if (find_in_group(group, reference) == nullptr) {
        group.push_back({reference.as, reference.annot});
      }
    }
    index.unresolved_references = parsed->unresolved_references;
    index.todos = parsed->todos;
    index.file_references = parsed->file_references;
    index.cross_file_references = parsed->cross_file_references;
    index.resources = parsed->resources;
    index.inter_jot_resources = parsed->inter_jot_resources;
    index.urls = parsed->urls;
    index.bookmarks = parsed->bookmarks;
  }
  if (overlay != nullptr) {
    add_texts(index.tags, overlay->tags);
    add_texts(index.categories, overlay->categories);
    for (const EdgeBody& reference : overlay->references) {
      auto& group = group_of(index, reference.entry);
      if (GroupedReference* held = find_in_group(group, reference)) {
        *held = {reference.as, reference.annot};
      } else {
        group.push_back({reference.as, reference.annot});
      }
    }
    if (!overlay->todos.empty()) {
      // The first todo per raw text: a replacement keeps the text, and an appended todo is the
      // first of its text, so the table stays true as the overlay is applied.
      std::unordered_map<std::string, std::size_t> first_by_raw;
      for (std::size_t position = 0; position < index.todos.size(); ++position) {
        first_by_raw.try_emplace(index.todos[position].raw, position);
      }
      for (const TodoBody& todo : overlay->todos) {
        const auto [first, inserted] = first_by_raw.try_emplace(todo.raw, index.todos.size());
        if (inserted) {
          index.todos.push_back(todo);
        } else {
          index.todos[first->second] = todo;
        }
      }
    }
  }
  return index;
}

void merge_obsidian_index(EffectiveIndex& index, const ObsidianIndex& obsidian) {
  add_texts(index.tags, obsidian.tags);
  add_texts(index.categories, obsidian.categories);
  if (obsidian.links.empty() && obsidian.embeds.empty()) return;

  // A candidate has an empty annotation, so it can only equal a held reference whose annotation
  // is empty too: those are the (space, path) pairs to check against.
  std::set<std::pair<std::string, std::string>> plain;
  for (const XFileRefBody& held : index.cross_file_references) {
    if (held.annot.empty()) plain.emplace(held.space, held.path);
  }
  const auto add = [&](const DialectLink& link) {
    if (plain.emplace(link.space, link.path).second) {
      index.cross_file_references.push_back({link.space, link.path, {}});
    }
  };
  for (const DialectLink& link : obsidian.links) add(link);
  for (const DialectLink& link : obsidian.embeds) add(link);
}

}  // namespace kiv
