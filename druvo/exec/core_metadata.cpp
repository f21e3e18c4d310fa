/*
 * Computes a node's metadata from the arbor's parent, children, name, trait and provenance
 * lookups, with nothing cached between calls. A key text is resolved to a CoreKey through the
 * table, and the switch in core_metadata then calls the helper for that key. The three path
 * functions share one upward walk and differ only in the text they supply for a level, while
 * positions and counts come from scanning the parent's child list.
 */
#include "druvo/exec/core_metadata.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "druvo/temporal/format_provenance.hpp"

namespace druvo {
namespace {

// Indexed by CoreKey.
constexpr std::array<std::string_view, 24> kCoreKeys = {
    "id",           "name",          "dpid",          "index",          "depth",
    "traits",       "source",        "is-leaf",       "is-root",        "id-path",
    "instant",      "parent-id",     "name-path",     "n-children",     "n-siblings",
    "index-path",   "provenance",    "parent-name",   "is-non-tree",    "parent-index",
    "is-top-level", "n-descendants", "is-last-child", "is-first-child",
};

// Checks the number of names only. Their order must follow the enum as well, because find_core_key
// casts the table position straight to a CoreKey.
static_assert(kCoreKeys.size() == static_cast<std::size_t>(CoreKey::IsFirstChild) + 1);

// The lengths of "id" and "is-first-child"; no key lies outside them.
constexpr std::size_t kShortestKey = 2;
// A new key outside these lengths needs the bounds changed too, or find_core_key turns it away
// before looking at the table.
constexpr std::size_t kLongestKey = 14;

Value id_value(NodeId node) {
  return Value::integer(static_cast<std::int64_t>(node));
}
Value count_value(std::uint64_t count) {
  return Value::integer(static_cast<std::int64_t>(count));
}
Value optional_count(std::optional<std::uint64_t> count) {
  return count ? count_value(*count) : Value::null();
}
Value optional_text(std::optional<std::string> text) {
  return text ? Value::text(std::move(*text)) : Value::null();
}
Value optional_text(std::optional<std::string_view> text) {
  return text ? Value::text(std::string(*text)) : Value::null();
}

// 1-based position of `node` in `children`, first occurrence.
std::optional<std::uint64_t> position_in(std::span<const NodeId> children, NodeId node) {
  // A linear scan, so the cost grows with the number of siblings; index_path pays it once for each
  // level.
  const auto found = std::find(children.begin(), children.end(), node);
  if (found == children.end()) return std::nullopt;
  return static_cast<std::uint64_t>(found - children.begin()) + 1;
}

// Walks from `node` up while the current node has a parent, asking `segment(current, parent)`
// for each level's text (none leaves the level out), and joins the segments root side first
// behind a leading "/".
template <class Segment>
std::string path_up(const Arbor& arbor, NodeId node, Segment segment) {
  std::vector<std::string> segments;
  NodeId current = node;
  // A segment is asked for only when a parent exists, so the root adds nothing. For node 12 under
  // 7 under root 0 the walk collects "12" and then "7", and the reversed join below writes
  // "/7/12".
  while (std::optional<NodeId> parent = arbor.parent(current)) {
    if (auto text = segment(current, *parent)) segments.emplace_back(*text);
    current = *parent;
  }
  std::string path = "/";
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
    // The path already starts with "/", so the separator is skipped before the first segment.
    if (it != segments.rbegin()) path += '/';
    path += *it;
  }
  return path;
}

// index == n-siblings + 1 for "is-last-child": both absent for a root, so false there.
bool is_last_child(const Arbor& arbor, NodeId node) {
  const std::optional<NodeId> parent = arbor.parent(node);
  if (!parent) return false;
  const std::span<const NodeId> siblings = arbor.children(*parent);
  const std::optional<std::uint64_t> index = position_in(siblings, node);
  // With three children the count is 2, and the node at index 3 passes as 3 == 2 + 1. As the index
  // is that of the first occurrence, node 4 in the list 4, 9, 4 has index 1 and is not last.
  const std::uint64_t count = siblings.empty() ? 0 : siblings.size() - 1;
  return index && *index == count + 1;
}

Value traits_value(const Arbor& arbor, NodeId node) {
  Value::List traits;
  for (const std::string& trait : arbor.traits(node)) traits.push_back(Value::text(trait));
  return Value::list(std::move(traits));
}

}  // namespace

std::optional<CoreKey> find_core_key(std::string_view key) {
  if (key.size() < kShortestKey || key.size() > kLongestKey) return std::nullopt;
  for (std::size_t i = 0; i < kCoreKeys.size(); ++i) {
    if (kCoreKeys[i] == key) return static_cast<CoreKey>(i);
  }
  return std::nullopt;
}

Value core_metadata(const Arbor& arbor, NodeId node, std::string_view key) {
  const std::optional<CoreKey> core_key = find_core_key(key);
  return core_key ? core_metadata(arbor, node, *core_key) : Value::null();
}

Value core_metadata(const Arbor& arbor, NodeId node, CoreKey key) {
  switch (key) {
    case CoreKey::Id:
      return id_value(node);
    case CoreKey::Name:
      return optional_text(arbor.name(node));
    // These keys are recognised but have no value for any node, so they read the same as an
    // unknown key.
    case CoreKey::Dpid:
    case CoreKey::Source:
    case CoreKey::Instant:
      return Value::null();
    case CoreKey::Index:
      return optional_count(sibling_index(arbor, node));
    case CoreKey::Depth:
      return count_value(node_depth(arbor, node));
    case CoreKey::Traits:
      return traits_value(arbor, node);
    case CoreKey::IsLeaf:
      return Value::boolean(arbor.children(node).empty());
    case CoreKey::IsRoot:
      return Value::boolean(!arbor.parent(node));
    case CoreKey::IdPath:
      return Value::text(id_path(arbor, node));
    case CoreKey::ParentId: {
      const std::optional<NodeId> parent = arbor.parent(node);
      return parent ? id_value(*parent) : Value::null();
    }
    case CoreKey::NamePath:
      return Value::text(name_path(arbor, node));
    case CoreKey::NChildren:
      return count_value(arbor.children(node).size());
    case CoreKey::NSiblings:
      return optional_count(sibling_count(arbor, node));
    case CoreKey::IndexPath:
      return Value::text(index_path(arbor, node));
    case CoreKey::Provenance:
      return optional_text(format_provenance(arbor.provenance(node)));
    case CoreKey::ParentName: {
      const std::optional<NodeId> parent = arbor.parent(node);
      // Null has two causes here: the node is a root, or its parent has no name.
      return parent ? optional_text(arbor.name(*parent)) : Value::null();
    }
    case CoreKey::IsNonTree:
      return Value::boolean(false);
    case CoreKey::ParentIndex: {
      const std::optional<NodeId> parent = arbor.parent(node);
      // Null for a root and also for a top-level node, whose parent is a root and so has no index
      // of its own.
      return parent ? optional_count(sibling_index(arbor, *parent)) : Value::null();
    }
    case CoreKey::IsTopLevel: {
      const std::optional<NodeId> parent = arbor.parent(node);
      // True at depth 1 only: a root has no parent, and deeper nodes have a parent that itself has
      // one.
      return Value::boolean(parent && !arbor.parent(*parent));
    }
    case CoreKey::NDescendants:
      return count_value(descendant_count(arbor, node));
    case CoreKey::IsLastChild:
      return Value::boolean(is_last_child(arbor, node));
    case CoreKey::IsFirstChild:
      // A root has no index, and an absent optional differs from 1, so a root is not a first
      // child.
      return Value::boolean(sibling_index(arbor, node) == std::optional<std::uint64_t>(1));
  }
  return Value::null();
}

std::optional<std::uint64_t> sibling_index(const Arbor& arbor, NodeId node) {
  const std::optional<NodeId> parent = arbor.parent(node);
  if (!parent) return std::nullopt;
  return position_in(arbor.children(*parent), node);
}

std::optional<std::uint64_t> sibling_count(const Arbor& arbor, NodeId node) {
  const std::optional<NodeId> parent = arbor.parent(node);
  if (!parent) return std::nullopt;
  const std::size_t children = arbor.children(*parent).size();
  // The zero case keeps the unsigned subtraction from wrapping when the parent's list is empty.
  return children == 0 ? 0 : children - 1;
}

std::uint64_t node_depth(const Arbor& arbor, NodeId node) {
  std::uint64_t depth = 0;
  for (std::optional<NodeId> parent = arbor.parent(node); parent; parent = arbor.parent(*parent)) {
    ++depth;
  }
  return depth;
}

std::string id_path(const Arbor& arbor, NodeId node) {
  return path_up(arbor, node, [](NodeId current, NodeId) -> std::optional<std::string> {
    return std::to_string(current);
  });
}

std::string index_path(const Arbor& arbor, NodeId node) {
  return path_up(
      arbor, node, [&arbor](NodeId current, NodeId parent) -> std::optional<std::string> {
        const std::optional<std::uint64_t> index = position_in(arbor.children(parent), current);
        // A dropped level shortens the path, so the number of segments can be smaller than
        // node_depth.
        if (!index) return std::nullopt;
        return std::to_string(*index);
      });
}

std::string name_path(const Arbor& arbor, NodeId node) {
  // The lambda hands back what arbor.name gives, and path_up copies it into a string before moving
  // up a level.
  return path_up(arbor, node, [&arbor](NodeId current, NodeId) { return arbor.name(current); });
}

std::uint64_t descendant_count(const Arbor& arbor, NodeId node) {
  std::uint64_t count = 0;
  const std::span<const NodeId> top = arbor.children(node);
  // The worklist starts with the children, which leaves the node itself out of the count. With
  // children 2 and 3, and 4 below 3, it pops 3, adds 4, then pops 4 and 2, giving 3. A node listed
  // twice is counted twice, along with everything below it.
  std::vector<NodeId> pending(top.begin(), top.end());
  while (!pending.empty()) {
    const NodeId next = pending.back();
    pending.pop_back();
    ++count;
    const std::span<const NodeId> children = arbor.children(next);
    pending.insert(pending.end(), children.begin(), children.end());
  }
  return count;
}

}  // namespace druvo
