/*
 * Gives each node its trait words as a range of positions in one shared word list. compute_traits
 * puts the constant words first, then visits nodes in id order; traits_of returns a fixed range
 * for most kinds, while entry_traits appends fresh words for jots and files. Backlink counts,
 * parents and index_by_entry must be filled beforehand. Ranges hold positions rather than
 * pointers, so they survive growth of the list.
 */
#include "src/arbor/node_traits.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "src/facts/model_lookups.hpp"

namespace kiv {

namespace {

using TraitRange = VaultArbor::TraitRange;

// The constant lists, laid out once at the start of the words: a list is a range of them.
constexpr std::array<std::string_view, 13> kConstantWords = {
    "profile", "frozen", "attachment", "extracted", "todo", "open",    "todo",
    "done",    "space",  "dir",        "cat",       "tag",  "bookmark"};
// A range is the first position and the number of words. These must follow any change to the order
// of kConstantWords.
constexpr TraitRange kNone{0, 0};
constexpr TraitRange kProfile{0, 1};
// Shares its first word with kProfile: positions 0 and 1 are "profile" and "frozen".
constexpr TraitRange kFrozenProfile{0, 2};
constexpr TraitRange kAttachment{2, 1};
constexpr TraitRange kExtractedAttachment{2, 2};
constexpr TraitRange kOpenTodo{4, 2};
constexpr TraitRange kDoneTodo{6, 2};
constexpr TraitRange kSpace{8, 1};
constexpr TraitRange kDirectory{9, 1};
constexpr TraitRange kCategory{10, 1};
constexpr TraitRange kTag{11, 1};
constexpr TraitRange kBookmark{12, 1};

bool has_open_todo(const EffectiveIndex& index) {
  return std::any_of(index.todos.begin(), index.todos.end(),
                     [](const TodoBody& todo) { return !todo.done; });
}

constexpr bool same(TraitRange a, TraitRange b) {
  return a.begin == b.begin && a.count == b.count;
}

// A jot hangs under the profile its ident names, so it is frozen when that profile's traits say
// so, which were settled before it.
bool jot_is_frozen(const VaultArbor& tree, NodeId jot) {
  // Compares positions, not words, so it relies on traits_of returning exactly kFrozenProfile for
  // a frozen profile.
  return same(tree.trait_ranges[tree.parents[jot]], kFrozenProfile);
}

// "jot" or "file", then "todo", "frozen" (jots only), "orphan" and the tags, appended.
TraitRange entry_traits(VaultArbor& tree, NodeId node, const EffectiveIndex* index, bool is_jot) {
  std::vector<std::string>& words = tree.trait_words;
  const std::size_t begin = words.size();
  words.emplace_back(is_jot ? "jot" : "file");
  if (index != nullptr && has_open_todo(*index)) words.emplace_back("todo");
  if (is_jot && jot_is_frozen(tree, node)) words.emplace_back("frozen");
  if (tree.backlinks[node] == 0) words.emplace_back("orphan");
  if (index != nullptr) words.insert(words.end(), index->tags.begin(), index->tags.end());
  // Checked after appending: begin and count are both at most the size, so this one test covers
  // both casts below.
  if (words.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("too many trait words");
  }
  return {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(words.size() - begin)};
}

TraitRange traits_of(VaultArbor& tree, NodeId node, const EffectiveIndex* index) {
  const ArborNode& arbor_node = tree.nodes[node];
  switch (arbor_node.kind()) {
    case ArborNodeKind::Root:
    case ArborNodeKind::Spaces:
    case ArborNodeKind::Categories:
    case ArborNodeKind::Tags:
      return kNone;
    case ArborNodeKind::Profile: {
      const auto config = tree.model->profiles.find(arbor_node.as<ArborNode::Profile>()->name);
      // A profile with no configuration in the model counts as not frozen.
      const bool frozen = config != tree.model->profiles.end() && config->second.record.jots_frozen;
      return frozen ? kFrozenProfile : kProfile;
    }
    case ArborNodeKind::Jot:
      return entry_traits(tree, node, index, true);
    case ArborNodeKind::File:
      return entry_traits(tree, node, index, false);
    case ArborNodeKind::Space:
      return kSpace;
    case ArborNodeKind::Directory:
      return kDirectory;
    case ArborNodeKind::Attachment:
      return latest_extraction_of(*tree.model, arbor_node.as<ArborNode::Attachment>()->entry)
                 ? kExtractedAttachment
                 : kAttachment;
    case ArborNodeKind::Category:
      return kCategory;
    case ArborNodeKind::Tag:
      return kTag;
    case ArborNodeKind::Todo: {
      const std::uint64_t ordinal = arbor_node.as<ArborNode::Todo>()->ordinal;
      const bool done =
          index != nullptr && ordinal < index->todos.size() && index->todos[ordinal].done;
      return done ? kDoneTodo : kOpenTodo;
    }
    case ArborNodeKind::Bookmark:
      return kBookmark;
  }
  return kNone;
}

}  // namespace

// `indexes` needs one element per node, null where a node has no index; its length is not checked.
void compute_traits(VaultArbor& tree, std::span<const EffectiveIndex* const> indexes) {
  const std::size_t count = tree.nodes.size();
  // The constants, then about three words per jot or file beyond its tags.
  std::size_t room = kConstantWords.size();
  for (const auto& [entry, index] : tree.index_by_entry) room += 3 + index.tags.size();
  tree.trait_words.clear();
  tree.trait_words.reserve(room);
  // The constants must occupy positions from 0, since the fixed ranges point there. assign keeps
  // the capacity just reserved.
  tree.trait_words.assign(kConstantWords.begin(), kConstantWords.end());
  tree.trait_ranges.resize(count);
  // Ascending order matters: a jot reads its parent's range, so a profile must have a lower id
  // than its jots.
  for (NodeId node = 0; node < count; ++node) {
    tree.trait_ranges[node] = traits_of(tree, node, indexes[node]);
  }
}

}  // namespace kiv
