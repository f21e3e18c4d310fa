#pragma once
// The read-only tree that queries walk. The evaluator is written once against this interface;
// the vault arbor, the reflection arbor of a syntax tree and the data mount implement it. No
// operation fails: an id the arbor does not hold gives an empty or absent answer.
//
// Lists and texts are answered as views into the arbor's own storage, so that walks read them
// without copying: they stay valid as long as the arbor lives and is not changed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/quantity/resolved_unit.hpp"
#include "druvo/temporal/provenance.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// Index of a node within one arbor; every arbor's root is 0.
using NodeId = std::uint64_t;

// One end of a labelled edge as seen from the node that was asked: the label and the node at
// the other end. The label is a view into the arbor, like the lists that hold links.
struct EdgeLink {
  std::string_view label;
  NodeId node = 0;

  friend bool operator==(const EdgeLink&, const EdgeLink&) = default;
};

// The current instant an arbor answers for now(): whole seconds since the Unix epoch and the
// nanoseconds past them.
struct CurrentInstant {
  std::int64_t secs = 0;
  std::uint32_t nanos = 0;

  friend bool operator==(const CurrentInstant&, const CurrentInstant&) = default;
};

class Arbor {
 public:
  virtual ~Arbor() = default;

  virtual NodeId root() const = 0;
  // In the order the arbor built them; the lists of all nodes form a tree.
  virtual std::span<const NodeId> children(NodeId node) const = 0;
  // None for the root.
  virtual std::optional<std::string_view> name(NodeId node) const = 0;
  // None for the root; a node without a parent is treated as a root.
  virtual std::optional<NodeId> parent(NodeId node) const = 0;
  virtual std::span<const std::string> traits(NodeId node) const = 0;
  virtual std::optional<Value> property(NodeId node, std::string_view name) const = 0;
  // The children whose name equals `name` byte for byte, in child order. The default filters
  // children(); an arbor with an index of names answers faster. A fresh list, since the
  // default has no storage to answer a view from.
  virtual std::vector<NodeId> children_named(NodeId node, std::string_view name) const;
  virtual std::optional<Value> content(NodeId node) const = 0;
  // Adapter metadata, passed through to the query uninterpreted.
  virtual std::optional<Value> metadata(NodeId node, std::string_view key) const = 0;
  // In the order the arbor recorded them.
  virtual std::span<const EdgeLink> edges_out(NodeId node) const = 0;
  virtual std::span<const EdgeLink> edges_in(NodeId node) const = 0;
  // The node a named relation designates from `node`; `hint` is the word written after the
  // resolution operator, which arbors without a use for it ignore.
  virtual std::optional<NodeId> resolve(NodeId node, std::string_view relation,
                                        std::optional<std::string_view> hint) const = 0;
  virtual std::optional<Value> edge_property(NodeId from, std::string_view label, NodeId to,
                                             std::string_view name) const = 0;
  // The cap on the repetitions of a quantified group.
  virtual std::uint64_t max_repeat() const = 0;
  // Whether sh(...) stages may run over this arbor.
  virtual bool allow_shell() const = 0;
  virtual std::optional<CurrentInstant> now() const = 0;
  virtual Provenance provenance(NodeId node) const = 0;
  // The unit resolution handed to value order, coercions, arithmetic and the function library.
  virtual std::optional<ResolvedUnit> unit(std::string_view unit) const = 0;
};

}  // namespace druvo
