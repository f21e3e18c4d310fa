/*
 * Inverts the arbor's resolution: a walk resolves the relation from each node it reaches and files
 * that node under its target. The result is stored per relation and hint, so a lookup walks only
 * for a new key.
 */
#include "druvo/exec/reverse_resolutions.hpp"

#include <span>
#include <utility>

namespace druvo {
namespace {

// The relation's length before it keeps any relation and hint apart from any other.
std::string relation_key(std::string_view relation, std::optional<std::string_view> hint) {
  // Relation "ab" with hint "c" gives "2:ab+c", relation "ab+c" without a hint "4:ab+c". An empty
  // hint still adds the '+', which keeps it apart from none.
  std::string key = std::to_string(relation.size());
  key += ':';
  key += relation;
  if (hint) {
    key += '+';
    key += *hint;
  }
  return key;
}

}  // namespace

ReverseResolutions::Designators ReverseResolutions::walk(const Arbor& arbor,
                                                         std::string_view relation,
                                                         std::optional<std::string_view> hint) {
  Designators found;
  std::vector<NodeId> pending{arbor.root()};
  while (!pending.empty()) {
    const NodeId node = pending.back();
    pending.pop_back();
    if (std::optional<NodeId> target = arbor.resolve(node, relation, hint)) {
      found[*target].push_back(node);
    }
    const std::span<const NodeId> children = arbor.children(node);
    // Pushed in reverse so that the first child is popped next, which makes each list fill in
    // pre-order.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return found;
}

const std::vector<NodeId>& ReverseResolutions::designators(const Arbor& arbor, NodeId target,
                                                           std::string_view relation,
                                                           std::optional<std::string_view> hint) {
  std::string key = relation_key(relation, hint);
  auto known = by_relation_.find(key);
  if (known == by_relation_.end()) {
    known = by_relation_.emplace(std::move(key), walk(arbor, relation, hint)).first;
  }
  auto found = known->second.find(target);
  // `none_` is a member so that an empty answer can be returned by reference too.
  return found == known->second.end() ? none_ : found->second;
}

}  // namespace druvo
