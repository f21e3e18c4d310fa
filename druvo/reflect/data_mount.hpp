#pragma once
// The arbor a data-aware macro body runs over: its reflection arbor with a second arbor, the
// dataset, mounted as the last child of the reflection root under the name "data".
//
// Ids below 2^63 are reflection nodes. A dataset node gets the id 2^63 + p, p being its place in
// the order the mount first met dataset nodes, so the dataset's own ids never leave the mount
// and each dataset node keeps one mount id for the mount's life. The table of met nodes is
// indexed by a hash of the dataset id: a body that walks a large dataset meets each node in
// constant time rather than by a scan of all those met before.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "druvo/arbor/arbor.hpp"
#include "druvo/reflect/reflection_arbor.hpp"

namespace druvo {

class DataMount : public Arbor {
 public:
  static constexpr NodeId kDatasetBit = NodeId{1} << 63;

  // Takes the reflection arbor over; `dataset` is borrowed and must outlive the mount.
  DataMount(ReflectionArbor arbor, const Arbor& dataset);

  const ReflectionArbor& reflection() const { return arbor_; }
  // How many dataset nodes the mount has met so far.
  std::size_t interned_count() const { return interned_.size(); }

  NodeId root() const override { return 0; }
  std::span<const NodeId> children(NodeId node) const override;
  std::optional<std::string_view> name(NodeId node) const override;
  std::optional<NodeId> parent(NodeId node) const override;
  std::span<const std::string> traits(NodeId node) const override;
  std::optional<Value> property(NodeId node, std::string_view name) const override;
  std::vector<NodeId> children_named(NodeId node, std::string_view name) const override;
  std::optional<Value> content(NodeId node) const override;
  std::optional<Value> metadata(NodeId node, std::string_view key) const override;
  std::span<const EdgeLink> edges_out(NodeId node) const override;
  std::span<const EdgeLink> edges_in(NodeId node) const override;
  // A dataset node resolves through the dataset; a reflection node as in a plain macro body,
  // so that "ref" and "index" work the same in a data-aware one.
  std::optional<NodeId> resolve(NodeId node, std::string_view relation,
                                std::optional<std::string_view> hint) const override;
  std::optional<Value> edge_property(NodeId from, std::string_view label, NodeId to,
                                     std::string_view name) const override;
  std::uint64_t max_repeat() const override;
  // Macro expansion asks the dataset itself; the mount grants nothing on its behalf.
  bool allow_shell() const override { return false; }
  std::optional<CurrentInstant> now() const override;
  // Not forwarded: always empty.
  Provenance provenance(NodeId node) const override;
  std::optional<ResolvedUnit> unit(std::string_view unit) const override;

 private:
  static bool is_dataset_id(NodeId node) { return (node & kDatasetBit) != 0; }
  // The mount id of a dataset node, met now if it was not before.
  NodeId intern(NodeId dataset_node) const;
  std::vector<NodeId> intern_all(std::span<const NodeId> dataset_nodes) const;
  std::vector<EdgeLink> intern_links(std::span<const EdgeLink> links) const;
  // The dataset node behind a mount id; none for a reflection id or one beyond those met.
  std::optional<NodeId> dataset_node(NodeId node) const;
  NodeId mount_node() const { return intern(dataset_.root()); }

  ReflectionArbor arbor_;
  const Arbor& dataset_;
  // The only state that changes after construction. Each access finishes before the dataset
  // is called, and the dataset never calls back into the mount.
  mutable std::vector<NodeId> interned_;
  mutable std::unordered_map<NodeId, std::size_t> positions_;
  // The answers in mount ids that children() and the edge lists viewed, one per node asked,
  // kept for the mount's life so that the views stay valid. The map's entries stay in place.
  mutable std::unordered_map<NodeId, std::vector<NodeId>> children_;
  mutable std::unordered_map<NodeId, std::vector<EdgeLink>> edges_out_;
  mutable std::unordered_map<NodeId, std::vector<EdgeLink>> edges_in_;
};

}  // namespace druvo
