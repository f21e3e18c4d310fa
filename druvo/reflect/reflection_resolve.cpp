// The two relations of the reflection arbor: "ref" from a recall to the push it recalls, and
// "index" from a context reference to the branch it names. Both are worked out from the tree on
// every call; nothing is cached.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "druvo/reflect/reflection_arbor.hpp"

namespace druvo {
namespace {

bool is_push_kind(const std::string* kind) {
  return kind != nullptr && (*kind == "push" || *kind == "expr-push" || *kind == "subcontext");
}

// ASCII digits after an optional "+", below 2^64; none for anything else (a name).
std::optional<std::uint64_t> parse_count(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace

std::optional<NodeId> ReflectionArbor::enclosing_query(NodeId node) const {
  for (std::optional<NodeId> up = parent(node); up; up = parent(*up)) {
    if (kind_is(*up, "query")) return up;
  }
  return std::nullopt;
}

// The pushes that belong to `query` itself: those below it with no other query node between.
// The walk does not enter nested queries, whose pushes are their own.
std::vector<NodeId> ReflectionArbor::push_nodes_of_query(NodeId query) const {
  std::vector<NodeId> pushes;
  std::vector<NodeId> pending(nodes_[query].children.rbegin(), nodes_[query].children.rend());
  while (!pending.empty()) {
    const NodeId node = pending.back();
    pending.pop_back();
    if (kind_is(node, "query")) continue;
    if (is_push_kind(kind_of(node))) pushes.push_back(node);
    const std::vector<NodeId>& below = nodes_[node].children;
    pending.insert(pending.end(), below.rbegin(), below.rend());
  }
  std::sort(pushes.begin(), pushes.end());
  return pushes;
}

// The query's branches in order, a correlated query's branches standing in its place.
std::vector<NodeId> ReflectionArbor::branches_of_query(NodeId query) const {
  std::vector<NodeId> branches;
  std::vector<NodeId> pending(nodes_[query].children.rbegin(), nodes_[query].children.rend());
  while (!pending.empty()) {
    const NodeId node = pending.back();
    pending.pop_back();
    if (kind_is(node, "branch")) {
      branches.push_back(node);
    } else if (kind_is(node, "query")) {
      const std::vector<NodeId>& below = nodes_[node].children;
      pending.insert(pending.end(), below.rbegin(), below.rend());
    }
  }
  return branches;
}

std::optional<NodeId> ReflectionArbor::resolve_recall(NodeId node) const {
  const Value* ref = find_property(node, "ref");
  if (ref == nullptr || !ref->is_text()) return std::nullopt;
  const std::string_view text = ref->as_text();
  if (!text.starts_with("$.")) return std::nullopt;

  std::optional<NodeId> query = enclosing_query(node);
  if (!query) return std::nullopt;
  // Each "outer" wrapped directly around the recall moves it one enclosing query outwards.
  NodeId inner = node;
  for (std::optional<NodeId> up = parent(inner); up && kind_is(*up, "outer"); up = parent(inner)) {
    query = enclosing_query(*query);
    if (!query) return std::nullopt;
    inner = *up;
  }

  const std::vector<NodeId> pushes = push_nodes_of_query(*query);
  const std::string_view rest = text.substr(2);
  if (rest.empty()) {
    auto before = std::lower_bound(pushes.begin(), pushes.end(), node);
    if (before == pushes.begin()) return std::nullopt;
    return *(before - 1);
  }
  // A position counts every push of the query, those after the recall included.
  if (std::optional<std::uint64_t> position = parse_count(rest)) {
    if (*position == 0 || *position > pushes.size()) return std::nullopt;
    return pushes[*position - 1];
  }
  for (auto it = pushes.rbegin(); it != pushes.rend(); ++it) {
    if (*it >= node) continue;
    const Value* name = find_property(*it, "name");
    if (name != nullptr && name->is_text() && name->as_text() == rest) return *it;
  }
  return std::nullopt;
}

std::optional<NodeId> ReflectionArbor::resolve_context(NodeId node) const {
  const Value* index = find_property(node, "index");
  if (index == nullptr || !index->is_int() || index->as_int() <= 0) return std::nullopt;
  const auto position = static_cast<std::uint64_t>(index->as_int());

  // The query groups around the reference, a correlated group counted once by its outermost
  // query, from the outermost group inwards.
  std::vector<NodeId> groups;
  NodeId at = node;
  for (std::optional<NodeId> up = parent(at); up; up = parent(at)) {
    at = *up;
    if (!kind_is(at, "query")) continue;
    for (std::optional<NodeId> over = parent(at); over && kind_is(*over, "query");
         over = parent(at)) {
      at = *over;
    }
    groups.push_back(at);
  }
  std::reverse(groups.begin(), groups.end());

  std::uint64_t seen = 0;
  for (NodeId group : groups) {
    for (NodeId branch : branches_of_query(group)) {
      if (++seen == position) return branch;
    }
  }
  return std::nullopt;
}

}  // namespace druvo
