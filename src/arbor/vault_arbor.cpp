#include "src/arbor/vault_arbor.hpp"

namespace kiv {

const NodeId* TextTable::find(std::string_view key) const {
  const std::size_t found =
      slots_.find(hash_text(key), [&](std::size_t position) { return keys_[position] == key; });
  return found == HashSlots::npos ? nullptr : &values_[found];
}

bool TextTable::insert(std::string_view key, NodeId value) {
  if (find(key) != nullptr) return false;
  keys_.push_back(key);
  values_.push_back(value);
  slots_.insert(hash_text(key), keys_.size() - 1,
                [this](std::size_t position) { return hash_text(keys_[position]); });
  return true;
}

std::uint64_t hash_named_child(NodeId parent, std::string_view name) {
  return vault::hordel::mix64(hash_text(name) ^ vault::hordel::mix64(parent));
}

std::uint64_t hash_edge(std::uint32_t label, NodeId from, NodeId to) {
  using vault::hordel::mix64;
  return mix64(mix64(mix64(from) ^ to) ^ label);
}

std::optional<std::string_view> VaultArbor::name(NodeId node) const {
  if (node >= names.size() || names[node].data() == nullptr) return std::nullopt;
  return names[node];
}

std::optional<NodeId> VaultArbor::parent(NodeId node) const {
  if (node >= parents.size() || parents[node] == kNoNode) return std::nullopt;
  return parents[node];
}

std::span<const std::string> VaultArbor::traits(NodeId node) const {
  if (node >= trait_ranges.size()) return {};
  const TraitRange range = trait_ranges[node];
  return std::span<const std::string>(trait_words).subspan(range.begin, range.count);
}

std::vector<NodeId> VaultArbor::children_named(NodeId node, std::string_view wanted) const {
  const std::span<const NodeId> all = children_of(node);
  std::vector<NodeId> named;
  if (all.size() > kIndexedChildren) {
    const std::size_t first =
        first_named.find(hash_named_child(node, wanted), [&](std::size_t child) {
          return parents[child] == node && names[child].data() != nullptr && names[child] == wanted;
        });
    for (NodeId child = first == HashSlots::npos ? kNoNode : first; child != kNoNode;
         child = next_same_name[child]) {
      named.push_back(child);
    }
    return named;
  }
  for (NodeId child : all) {
    if (names[child].data() != nullptr && names[child] == wanted) named.push_back(child);
  }
  return named;
}

std::optional<std::uint32_t> VaultArbor::label_id(std::string_view label) const {
  const std::size_t found =
      label_ids.find(hash_text(label), [&](std::size_t id) { return labels[id] == label; });
  if (found == HashSlots::npos) return std::nullopt;
  return static_cast<std::uint32_t>(found);
}

const EdgeAttrs* VaultArbor::edge_attrs_of(NodeId from, std::string_view label, NodeId to) const {
  const auto id = label_id(label);
  if (!id) return nullptr;
  const std::size_t found =
      edge_attr_slots.find(hash_edge(*id, from, to), [&](std::size_t position) {
        const KeptAttrs& kept = edge_attrs[position];
        return kept.label == *id && kept.from == from && kept.to == to;
      });
  return found == HashSlots::npos ? nullptr : &edge_attrs[found].attrs;
}

const EffectiveIndex* VaultArbor::index_of(const EntryId& entry) const {
  const auto found = index_by_entry.find(entry);
  return found == index_by_entry.end() ? nullptr : &found->second;
}

const TodoBody* VaultArbor::todo_of(const ArborNode::Todo& todo) const {
  const EffectiveIndex* index = index_of(todo.owner);
  if (index == nullptr || todo.ordinal >= index->todos.size()) return nullptr;
  return &index->todos[todo.ordinal];
}

const std::string* VaultArbor::bookmark_of(const ArborNode::Bookmark& bookmark) const {
  const EffectiveIndex* index = index_of(bookmark.owner);
  if (index == nullptr || bookmark.index >= index->bookmarks.size()) return nullptr;
  return &index->bookmarks[bookmark.index];
}

}  // namespace kiv
