#include "src/arbor/vault_arbor.hpp"

namespace kiv {

std::span<const NodeId> VaultArbor::children_of(NodeId node) const {
  if (!holds(node)) return {};
  return children[node];
}

std::optional<std::string_view> VaultArbor::name(NodeId node) const {
  if (node >= names.size() || !names[node]) return std::nullopt;
  return *names[node];
}

std::optional<NodeId> VaultArbor::parent(NodeId node) const {
  if (!holds(node)) return std::nullopt;
  return parents[node];
}

std::span<const std::string> VaultArbor::traits(NodeId node) const {
  if (node >= trait_words.size()) return {};
  return trait_words[node];
}

std::vector<NodeId> VaultArbor::children_named(NodeId node, std::string_view wanted) const {
  if (!holds(node)) return {};
  if (const auto indexed = children_by_name.find(node); indexed != children_by_name.end()) {
    const auto found = indexed->second.find(std::string(wanted));
    if (found == indexed->second.end()) return {};
    return found->second;
  }
  std::vector<NodeId> named;
  for (NodeId child : children[node]) {
    if (names[child] && *names[child] == wanted) named.push_back(child);
  }
  return named;
}

std::span<const EdgeLink> VaultArbor::edges_out_of(NodeId node) const {
  if (node >= edges_out.size()) return {};
  return edges_out[node];
}

std::span<const EdgeLink> VaultArbor::edges_into(NodeId node) const {
  if (node >= edges_in.size()) return {};
  return edges_in[node];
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
