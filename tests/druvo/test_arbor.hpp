#pragma once
// An in-memory arbor for evaluator tests and benchmarks. Nodes live in vectors indexed by their
// id, with the rarely used parts (traits, properties, edges, ...) kept apart so that a tree of a
// million bare nodes stays small. Building mistakes (an unknown id, a bad tree description, a
// path that names nothing) throw std::logic_error so that the test fails at the line that made
// them; the Arbor operations themselves never throw and answer nothing for an unknown id.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "druvo/arbor/arbor.hpp"
#include "druvo/quantity/normalise_units.hpp"
#include "druvo/quantity/resolved_unit.hpp"
#include "druvo/temporal/provenance.hpp"
#include "druvo/value/value.hpp"
#include "tests/druvo/printers.hpp"

namespace druvo::testing {

// A copy of what an arbor's view shows, for comparisons in tests.
template <class T>
std::vector<T> listed(std::span<const T> view) {
  return std::vector<T>(view.begin(), view.end());
}

class TestArbor : public druvo::Arbor {
 public:
  // Just the root, id 0: no name, no parent.
  TestArbor() : parents_(1, 0), names_(1), children_(1), extra_slots_(1, 0) {}

  // Builds below the root from a compact description: names separated by blanks, a node's
  // children in parentheses right after it, "_" for a nameless node, e.g. "a(b c(d e) _ f) g".
  // Ids follow pre-order from 1 (a=1 b=2 c=3 d=4 e=5 _=6 f=7 g=8).
  static TestArbor from_tree(std::string_view description) {
    TestArbor arbor;
    std::vector<NodeId> parents{0};  // the open parentheses; the back is the current parent
    // The node a following "(" opens; 0 (the root, never written) when there is none.
    NodeId last = 0;
    std::size_t at = 0;
    while (at < description.size()) {
      const char c = description[at];
      if (c == ' ' || c == '\t' || c == '\n') {
        ++at;
      } else if (c == '(') {
        if (last == 0) fail_tree(description, at, "'(' follows no node");
        parents.push_back(last);
        last = 0;
        ++at;
      } else if (c == ')') {
        if (parents.size() == 1) fail_tree(description, at, "unmatched ')'");
        last = 0;  // "a(b)(c)" is a mistake, not a second list for a
        parents.pop_back();
        ++at;
      } else {
        std::size_t end = at;
        while (end < description.size() && !is_tree_separator(description[end])) ++end;
        const std::string_view word = description.substr(at, end - at);
        last = arbor.add(parents.back(),
                         word == "_" ? std::nullopt : std::optional<std::string>(word));
        at = end;
      }
    }
    if (parents.size() != 1) fail_tree(description, description.size(), "unclosed '('");
    return arbor;
  }

  // Appends a child to `parent` and returns its id (the next free one).
  NodeId add(NodeId parent, std::optional<std::string> name) {
    check(parent);
    const NodeId node = parents_.size();
    parents_.push_back(parent);
    names_.push_back(std::move(name));
    children_.emplace_back();
    extra_slots_.push_back(0);
    children_[parent].push_back(node);
    return node;
  }

  // Appends a chain of `length` nodes, each the only new child of the one before, all named
  // `name`; returns the last (or `parent` for length 0). For deep-tree tests.
  NodeId chain(NodeId parent, std::size_t length, const std::optional<std::string>& name) {
    NodeId node = parent;
    for (std::size_t i = 0; i < length; ++i) node = add(node, name);
    return node;
  }

  // Reserves room for `count` nodes in all (benchmarks).
  void reserve(std::size_t count) {
    parents_.reserve(count);
    names_.reserve(count);
    children_.reserve(count);
    extra_slots_.reserve(count);
  }

  // The node at a slash path of names from the root, taking the first child of each name; ""
  // is the root and a "_" segment the first nameless child. Throws when nothing matches.
  NodeId id(std::string_view path) const {
    NodeId node = 0;
    std::size_t at = 0;
    while (!path.empty() && at <= path.size()) {
      std::size_t end = path.find('/', at);
      if (end == std::string_view::npos) end = path.size();
      const std::string_view segment = path.substr(at, end - at);
      std::optional<NodeId> found;
      for (const NodeId child : children_[node]) {
        const auto& child_name = names_[child];
        if (segment == "_" ? !child_name.has_value() : child_name && *child_name == segment) {
          found = child;
          break;
        }
      }
      if (!found) throw std::logic_error("test arbor: no node at path '" + std::string(path) + "'");
      node = *found;
      at = end + 1;
    }
    return node;
  }

  TestArbor& traits(NodeId node, std::vector<std::string> traits) {
    extra(node).traits = std::move(traits);
    return *this;
  }
  // Setting a name again replaces its value.
  TestArbor& property(NodeId node, std::string name, druvo::Value value) {
    set_named(extra(node).properties, std::move(name), std::move(value));
    return *this;
  }
  TestArbor& content(NodeId node, druvo::Value value) {
    extra(node).content = std::move(value);
    return *this;
  }
  TestArbor& metadata(NodeId node, std::string key, druvo::Value value) {
    set_named(extra(node).metadata, std::move(key), std::move(value));
    return *this;
  }
  // Recorded in edges_out(from) and edges_in(to), in call order.
  TestArbor& edge(NodeId from, std::string label, NodeId to) {
    check(to);
    labels_->push_back(std::move(label));
    const std::string_view text = labels_->back();
    extra(to).edges_in.push_back(EdgeLink{text, from});
    extra(from).edges_out.push_back(EdgeLink{text, to});
    return *this;
  }
  // The edge must have been added with edge() first.
  TestArbor& edge_property(NodeId from, std::string label, NodeId to, std::string name,
                           druvo::Value value) {
    bool known = false;
    for (const EdgeLink& link : extra(from).edges_out) {
      if (link.label == label && link.node == to) known = true;
    }
    if (!known) throw std::logic_error("test arbor: edge_property on an edge never added");
    set_named(edge_properties_[edge_key(from, label, to)], std::move(name), std::move(value));
    return *this;
  }
  // resolve(from, relation, any hint) answers `to`.
  TestArbor& relation(NodeId from, std::string relation, NodeId to) {
    check(from);
    check(to);
    relations_[relation_key(from, relation)] = to;
    return *this;
  }
  TestArbor& now(std::optional<druvo::CurrentInstant> instant) {
    now_ = instant;
    return *this;
  }
  TestArbor& max_repeat(std::uint64_t cap) {
    max_repeat_ = cap;
    return *this;
  }
  TestArbor& allow_shell(bool allow) {
    allow_shell_ = allow;
    return *this;
  }
  TestArbor& provenance(NodeId node, druvo::Provenance provenance) {
    extra(node).provenance = std::move(provenance);
    return *this;
  }

  // Node count including the root.
  std::size_t size() const { return parents_.size(); }

  // The Arbor operations.
  NodeId root() const override { return 0; }
  std::span<const NodeId> children(NodeId node) const override {
    if (!holds(node)) return {};
    return children_[node];
  }
  std::optional<std::string_view> name(NodeId node) const override {
    if (!holds(node) || !names_[node]) return std::nullopt;
    return *names_[node];
  }
  std::optional<NodeId> parent(NodeId node) const override {
    if (node == 0 || !holds(node)) return std::nullopt;
    return parents_[node];
  }
  std::span<const std::string> traits(NodeId node) const override {
    const Extras* found = find_extra(node);
    if (found == nullptr) return {};
    return found->traits;
  }
  std::optional<Value> property(NodeId node, std::string_view name) const override {
    const Extras* found = find_extra(node);
    return found ? find_named(found->properties, name) : std::nullopt;
  }
  std::vector<NodeId> children_named(NodeId node, std::string_view name) const override {
    std::vector<NodeId> named;
    if (!holds(node)) return named;
    for (const NodeId child : children_[node]) {
      if (names_[child] && *names_[child] == name) named.push_back(child);
    }
    return named;
  }
  std::optional<Value> content(NodeId node) const override {
    const Extras* found = find_extra(node);
    return found ? found->content : std::nullopt;
  }
  std::optional<Value> metadata(NodeId node, std::string_view key) const override {
    const Extras* found = find_extra(node);
    return found ? find_named(found->metadata, key) : std::nullopt;
  }
  std::span<const EdgeLink> edges_out(NodeId node) const override {
    const Extras* found = find_extra(node);
    if (found == nullptr) return {};
    return found->edges_out;
  }
  std::span<const EdgeLink> edges_in(NodeId node) const override {
    const Extras* found = find_extra(node);
    if (found == nullptr) return {};
    return found->edges_in;
  }
  std::optional<NodeId> resolve(NodeId node, std::string_view relation,
                                std::optional<std::string_view>) const override {
    if (!holds(node)) return std::nullopt;
    const auto found = relations_.find(relation_key(node, relation));
    if (found == relations_.end()) return std::nullopt;
    return found->second;
  }
  std::optional<Value> edge_property(NodeId from, std::string_view label, NodeId to,
                                     std::string_view name) const override {
    if (!holds(from) || !holds(to)) return std::nullopt;
    const auto found = edge_properties_.find(edge_key(from, label, to));
    if (found == edge_properties_.end()) return std::nullopt;
    return find_named(found->second, name);
  }
  std::uint64_t max_repeat() const override { return max_repeat_; }
  bool allow_shell() const override { return allow_shell_; }
  std::optional<CurrentInstant> now() const override { return now_; }
  Provenance provenance(NodeId node) const override {
    const Extras* found = find_extra(node);
    return found ? found->provenance : Provenance{};
  }
  std::optional<ResolvedUnit> unit(std::string_view unit) const override {
    return normalise_units(unit);
  }

 private:
  using Named = std::vector<std::pair<std::string, Value>>;

  struct Extras {
    std::vector<std::string> traits;
    Named properties;
    std::optional<Value> content;
    Named metadata;
    std::vector<EdgeLink> edges_out;
    std::vector<EdgeLink> edges_in;
    Provenance provenance;
  };

  static bool is_tree_separator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '(' || c == ')';
  }
  [[noreturn]] static void fail_tree(std::string_view description, std::size_t at,
                                     const char* what) {
    throw std::logic_error("test arbor: " + std::string(what) + " at offset " + std::to_string(at) +
                           " of '" + std::string(description) + "'");
  }

  bool holds(NodeId node) const { return node < parents_.size(); }
  void check(NodeId node) const {
    if (!holds(node)) throw std::logic_error("test arbor: no node " + std::to_string(node));
  }
  Extras& extra(NodeId node) {
    check(node);
    if (extra_slots_[node] == 0) {
      extras_.emplace_back();
      extra_slots_[node] = extras_.size();
    }
    return extras_[extra_slots_[node] - 1];
  }
  const Extras* find_extra(NodeId node) const {
    if (!holds(node) || extra_slots_[node] == 0) return nullptr;
    return &extras_[extra_slots_[node] - 1];
  }

  static void set_named(Named& entries, std::string name, Value value) {
    for (auto& entry : entries) {
      if (entry.first == name) {
        entry.second = std::move(value);
        return;
      }
    }
    entries.emplace_back(std::move(name), std::move(value));
  }
  static std::optional<Value> find_named(const Named& entries, std::string_view name) {
    for (const auto& entry : entries) {
      if (entry.first == name) return entry.second;
    }
    return std::nullopt;
  }

  // Keys of the hash maps: the ids in decimal, then the texts, separated by NULs (which
  // neither an id nor, in these tests, a label holds).
  static std::string relation_key(NodeId node, std::string_view relation) {
    std::string key = std::to_string(node);
    key += '\0';
    key += relation;
    return key;
  }
  static std::string edge_key(NodeId from, std::string_view label, NodeId to) {
    std::string key = relation_key(from, label);
    key += '\0';
    key += std::to_string(to);
    return key;
  }

  std::vector<NodeId> parents_;  // parents_[0] is unused: the root has none
  std::vector<std::optional<std::string>> names_;
  std::vector<std::vector<NodeId>> children_;
  // One past the node's index into extras_, or 0 until something is set on the node.
  std::vector<std::size_t> extra_slots_;
  std::vector<Extras> extras_;
  std::unordered_map<std::string, NodeId> relations_;
  std::unordered_map<std::string, Named> edge_properties_;
  // The texts of edge labels, which the links view. A deque keeps them in place as it grows,
  // and copies of the arbor share it, so that their links stay valid whichever one lives on.
  std::shared_ptr<std::deque<std::string>> labels_ = std::make_shared<std::deque<std::string>>();
  std::optional<CurrentInstant> now_;
  std::uint64_t max_repeat_ = 32;
  bool allow_shell_ = false;
};

}  // namespace druvo::testing
