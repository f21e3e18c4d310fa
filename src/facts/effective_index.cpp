#include "src/facts/effective_index.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>
#include <utility>

namespace kiv {

namespace {

void add_texts(std::vector<std::string_view>& into, const std::vector<std::string>& texts) {
  into.insert(into.end(), texts.begin(), texts.end());
}

// By bytes, each once, as a set would hold them.
void settle(std::vector<std::string_view>& texts) {
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
}

// The key that a reference replaces another by: its target text and its category.
bool same_key(const EdgeBody& left, const EdgeBody& right) {
  return left.entry == right.entry && left.annot.category == right.annot.category;
}

bool key_less(const EdgeBody& left, const EdgeBody& right) {
  if (const int order = left.entry.compare(right.entry); order != 0) return order < 0;
  const auto& a = left.annot.category;
  const auto& b = right.annot.category;
  if (a.has_value() != b.has_value()) return !a.has_value();
  return a && *a < *b;
}

// A reference with the position it is listed at: parsed ones first, the overlay's after them.
struct Placed {
  const EdgeBody* body;
  std::size_t order;
};

constexpr std::size_t kFewReferences = 16;

// The parsed references alone, when they are few: the first per key, then by target in a stable
// insertion sort, with no scratch list.
std::vector<const EdgeBody*> merge_few(std::span<const EdgeBody> parsed) {
  std::vector<const EdgeBody*> merged;
  merged.reserve(parsed.size());
  for (const EdgeBody& reference : parsed) {
    const bool seen = std::any_of(merged.begin(), merged.end(),
                                  [&](const EdgeBody* held) { return same_key(*held, reference); });
    if (seen) continue;
    std::size_t at = merged.size();
    merged.push_back(&reference);
    for (; at > 0 && merged[at - 1]->entry > reference.entry; --at) merged[at] = merged[at - 1];
    merged[at] = &reference;
  }
  return merged;
}

// Per key the position of its first reference, holding the last overlay reference of the key
// when there is one, else the first parsed one; then by target and position. Sorting instead
// of searching each target's group keeps a jot with many references to one target linear-log.
std::vector<const EdgeBody*> merge_references(std::span<const EdgeBody> parsed,
                                              std::span<const EdgeBody> overlay) {
  std::vector<const EdgeBody*> merged;
  const std::size_t count = parsed.size() + overlay.size();
  if (count == 0) return merged;
  if (overlay.empty() && parsed.size() <= kFewReferences) return merge_few(parsed);
  std::vector<Placed> placed;
  placed.reserve(count);
  for (const EdgeBody& reference : parsed) placed.push_back({&reference, placed.size()});
  for (const EdgeBody& reference : overlay) placed.push_back({&reference, placed.size()});
  // Stable: within a key the references stay in their order.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& left, const Placed& right) {
    return key_less(*left.body, *right.body);
  });
  std::size_t kept = 0;
  for (std::size_t begin = 0; begin < placed.size();) {
    std::size_t end = begin + 1;
    while (end < placed.size() && same_key(*placed[end].body, *placed[begin].body)) ++end;
    const Placed& last = placed[end - 1];
    const EdgeBody* body = last.order >= parsed.size() ? last.body : placed[begin].body;
    placed[kept++] = {body, placed[begin].order};
    begin = end;
  }
  placed.resize(kept);
  std::sort(placed.begin(), placed.end(), [](const Placed& left, const Placed& right) {
    if (const int order = left.body->entry.compare(right.body->entry); order != 0) return order < 0;
    return left.order < right.order;
  });
  merged.reserve(placed.size());
  for (const Placed& reference : placed) merged.push_back(reference.body);
  return merged;
}

// The first todo per raw text: a replacement keeps the text, and an appended todo is the first
// of its text, so the table stays true as the overlay is applied. Keyed by views of the records
// merged from, which stay in place while the merged list grows.
void merge_todos(EffectiveIndex& index, const ParsedIndex* parsed, const AppliedOverlay& overlay) {
  std::vector<TodoBody>& merged = index.merged_todos;
  std::unordered_map<std::string_view, std::size_t> first_by_raw;
  if (parsed != nullptr) {
    merged.reserve(parsed->todos.size() + overlay.todos.size());
    merged.assign(parsed->todos.begin(), parsed->todos.end());
    for (std::size_t position = 0; position < parsed->todos.size(); ++position) {
      first_by_raw.try_emplace(parsed->todos[position].raw, position);
    }
  }
  for (const TodoBody& todo : overlay.todos) {
    const auto [first, inserted] = first_by_raw.try_emplace(todo.raw, merged.size());
    if (inserted) {
      merged.push_back(todo);
    } else {
      merged[first->second] = todo;
    }
  }
  index.todos = merged;
}

}  // namespace

bool operator==(const EffectiveIndex& left, const EffectiveIndex& right) {
  const auto same = [](const auto& a, const auto& b) { return std::ranges::equal(a, b); };
  return left.tags == right.tags && left.categories == right.categories &&
         std::ranges::equal(left.references, right.references,
                            [](const EdgeBody* a, const EdgeBody* b) { return *a == *b; }) &&
         same(left.unresolved_references, right.unresolved_references) &&
         same(left.file_references, right.file_references) &&
         same(left.cross_file_references, right.cross_file_references) &&
         same(left.resources, right.resources) &&
         same(left.inter_jot_resources, right.inter_jot_resources) && same(left.urls, right.urls) &&
         same(left.bookmarks, right.bookmarks) && same(left.todos, right.todos);
}

std::span<const EdgeBody* const> references_to(const EffectiveIndex& index,
                                               std::string_view target) {
  const auto found = std::ranges::equal_range(
      index.references, target, std::less<>{},
      [](const EdgeBody* reference) -> std::string_view { return reference->entry; });
  return {found.begin(), found.end()};
}

EffectiveIndex merge_index_with_overlay(const ParsedIndex* parsed, const AppliedOverlay* overlay) {
  EffectiveIndex index;
  if (parsed != nullptr) {
    add_texts(index.tags, parsed->tags);
    add_texts(index.categories, parsed->categories);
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
    if (!overlay->todos.empty()) merge_todos(index, parsed, *overlay);
  }
  settle(index.tags);
  settle(index.categories);
  index.references =
      merge_references(parsed != nullptr ? std::span<const EdgeBody>(parsed->references)
                                         : std::span<const EdgeBody>(),
                       overlay != nullptr ? std::span<const EdgeBody>(overlay->references)
                                          : std::span<const EdgeBody>());
  return index;
}

void merge_obsidian_index(EffectiveIndex& index, const ObsidianIndex& obsidian) {
  if (!obsidian.tags.empty()) {
    add_texts(index.tags, obsidian.tags);
    settle(index.tags);
  }
  if (!obsidian.categories.empty()) {
    add_texts(index.categories, obsidian.categories);
    settle(index.categories);
  }
  if (obsidian.links.empty() && obsidian.embeds.empty()) return;

  std::vector<XFileRefBody>& merged = index.merged_cross_file_references;
  const std::size_t most =
      index.cross_file_references.size() + obsidian.links.size() + obsidian.embeds.size();
  bool owned = !merged.empty() && index.cross_file_references.data() == merged.data();
  // Room for every addition first, so that the views taken of the held references stay valid.
  if (owned) {
    merged.reserve(most);
    index.cross_file_references = merged;
  }
  // A candidate has an empty annotation, so it can only equal a held reference whose annotation
  // is empty too: those are the (space, path) pairs to check against.
  std::set<std::pair<std::string_view, std::string_view>> plain;
  for (const XFileRefBody& held : index.cross_file_references) {
    if (held.annot.empty()) plain.emplace(held.space, held.path);
  }
  const auto add = [&](const DialectLink& link) {
    if (!plain.emplace(link.space, link.path).second) return;
    if (!owned) {
      merged.reserve(most);
      merged.assign(index.cross_file_references.begin(), index.cross_file_references.end());
      owned = true;
    }
    merged.push_back({link.space, link.path, {}});
  };
  for (const DialectLink& link : obsidian.links) add(link);
  for (const DialectLink& link : obsidian.embeds) add(link);
  if (owned) index.cross_file_references = merged;
}

}  // namespace kiv
