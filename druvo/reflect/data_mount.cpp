/*
 * Presents two arbors as one by translating node ids at its border. A call first tests the id's
 * top bit: reflection ids go to the reflection arbor, while dataset ids are turned back into the
 * dataset's own id, asked there, and any node in the answer is turned into a mount id again.
 * Looking at nodes therefore grows the table of met nodes, even through const methods. Lists
 * handed out as spans are kept in maps per node, and lists returned by value are built anew on
 * each call.
 */
#include "druvo/reflect/data_mount.hpp"

#include <utility>

#include "druvo/quantity/normalise_units.hpp"

namespace druvo {

DataMount::DataMount(ReflectionArbor arbor, const Arbor& dataset)
    : arbor_(std::move(arbor)), dataset_(dataset) {}

// The next free place is offered to the map, which ignores it for a node already met. If dataset
// node 57 is the first one met it gets place 0 and id 2^63, and meeting it again gives the same
// id.
NodeId DataMount::intern(NodeId dataset_node) const {
  auto [found, added] = positions_.try_emplace(dataset_node, interned_.size());
  if (added) interned_.push_back(dataset_node);
  return kDatasetBit | static_cast<NodeId>(found->second);
}

std::vector<NodeId> DataMount::intern_all(std::span<const NodeId> dataset_nodes) const {
  std::vector<NodeId> ids;
  ids.reserve(dataset_nodes.size());
  for (NodeId node : dataset_nodes) ids.push_back(intern(node));
  return ids;
}

// Copies the links whole and replaces just the node at the other end; the rest of a link stays as
// the dataset gave it.
std::vector<EdgeLink> DataMount::intern_links(std::span<const EdgeLink> links) const {
  std::vector<EdgeLink> interned(links.begin(), links.end());
  for (EdgeLink& link : interned) link.node = intern(link.node);
  return interned;
}

std::optional<NodeId> DataMount::dataset_node(NodeId node) const {
  if (!is_dataset_id(node)) return std::nullopt;
  // With the top bit cleared, the id is the index into interned_, the reverse of what intern()
  // does.
  const NodeId position = node & ~kDatasetBit;
  if (position >= interned_.size()) return std::nullopt;
  return interned_[position];
}

std::span<const NodeId> DataMount::children(NodeId node) const {
  if (!is_dataset_id(node)) {
    // Only the root has an extra child, so the other reflection nodes can hand out the reflection
    // arbor's own list.
    if (node != 0) return arbor_.children(node);
    auto [kept, added] = children_.try_emplace(node);
    if (added) {
      std::span<const NodeId> own = arbor_.children(node);
      kept->second.assign(own.begin(), own.end());
      // Added last, which children_named() must match.
      kept->second.push_back(mount_node());
    }
    return kept->second;
  }
  std::optional<NodeId> inner = dataset_node(node);
  if (!inner) return {};
  auto [kept, added] = children_.try_emplace(node);
  // Filled on the first request and not refreshed later, so earlier spans keep pointing at the
  // same elements.
  if (added) kept->second = intern_all(dataset_.children(*inner));
  return kept->second;
}

std::optional<std::string_view> DataMount::name(NodeId node) const {
  if (!is_dataset_id(node)) return arbor_.name(node);
  std::optional<NodeId> inner = dataset_node(node);
  if (!inner) return std::nullopt;
  // Replaces whatever name the dataset's root has of its own.
  if (*inner == dataset_.root()) return std::string_view("data");
  return dataset_.name(*inner);
}

std::optional<NodeId> DataMount::parent(NodeId node) const {
  if (!is_dataset_id(node)) return arbor_.parent(node);
  std::optional<NodeId> inner = dataset_node(node);
  if (!inner) return std::nullopt;
  // Joins the two trees: going up from the dataset's root leads to the reflection root, where
  // children() lists it.
  if (*inner == dataset_.root()) return NodeId{0};
  std::optional<NodeId> up = dataset_.parent(*inner);
  if (!up) return std::nullopt;
  return intern(*up);
}

std::span<const std::string> DataMount::traits(NodeId node) const {
  // Reflection ids yield no dataset node, so they have no traits; the edge lists below work the
  // same way.
  std::optional<NodeId> inner = dataset_node(node);
  if (!inner) return {};
  return dataset_.traits(*inner);
}

std::optional<Value> DataMount::property(NodeId node, std::string_view name) const {
  if (!is_dataset_id(node)) return arbor_.property(node, name);
  std::optional<NodeId> inner = dataset_node(node);
  if (!inner) return std::nullopt;
  return dataset_.property(*inner, name);
}

std::vector<NodeId> DataMount::children_named(NodeId node, std::string_view name) const {
  if (!is_dataset_id(node)) {
    std::vector<NodeId> ids = arbor_.children_named(node, name);
    // A reflection child may also be called "data", for instance the binding of a parameter with
    // that name; both are then returned, the mount last.
    if (node == 0 && name == "data") ids.push_back(mount_node());
    return ids;
  }
  std::optional<NodeId> inner = dataset_node(node);
  if (!inner) return {};
  return intern_all(dataset_.children_named(*inner, name));
}

std::optional<Value> DataMount::content(NodeId node) const {
  if (!is_dataset_id(node)) return arbor_.content(node);
  std::optional<NodeId> inner = dataset_node(node);
  if (!inner) return std::nullopt;
  return dataset_.content(*inner);
}

std::optional<Value> DataMount::metadata(NodeId node, std::string_view key) const {
  if (!is_dataset_id(node)) return arbor_.metadata(node, key);
  std::optional<NodeId> inner = dataset_node(node);
  if (!inner) return std::nullopt;
  return dataset_.metadata(*inner, key);
}

std::span<const EdgeLink> DataMount::edges_out(NodeId node) const {
  std::optional<NodeId> inner = dataset_node(node);
  if (!inner) return {};
  auto [kept, added] = edges_out_.try_emplace(node);
  if (added) kept->second = intern_links(dataset_.edges_out(*inner));
  return kept->second;
}

std::span<const EdgeLink> DataMount::edges_in(NodeId node) const {
  std::optional<NodeId> inner = dataset_node(node);
  if (!inner) return {};
  auto [kept, added] = edges_in_.try_emplace(node);
  if (added) kept->second = intern_links(dataset_.edges_in(*inner));
  return kept->second;
}

std::optional<NodeId> DataMount::resolve(NodeId node, std::string_view relation,
                                         std::optional<std::string_view> hint) const {
  if (!is_dataset_id(node)) return arbor_.resolve(node, relation, hint);
  std::optional<NodeId> inner = dataset_node(node);
  if (!inner) return std::nullopt;
  std::optional<NodeId> target = dataset_.resolve(*inner, relation, hint);
  if (!target) return std::nullopt;
  // The target may be a node the body has not visited yet; it gets its mount id here.
  return intern(*target);
}

std::optional<Value> DataMount::edge_property(NodeId from, std::string_view label, NodeId to,
                                              std::string_view name) const {
  std::optional<NodeId> inner_from = dataset_node(from);
  std::optional<NodeId> inner_to = dataset_node(to);
  // Both ends must be dataset nodes already met, since no edge runs between the two arbors.
  if (!inner_from || !inner_to) return std::nullopt;
  return dataset_.edge_property(*inner_from, label, *inner_to, name);
}

std::uint64_t DataMount::max_repeat() const {
  return dataset_.max_repeat();
}

std::optional<CurrentInstant> DataMount::now() const {
  return dataset_.now();
}

Provenance DataMount::provenance(NodeId) const {
  return {};
}

std::optional<ResolvedUnit> DataMount::unit(std::string_view unit) const {
  // Uses the built-in units and does not ask the dataset, so units here do not depend on which
  // dataset is mounted.
  return normalise_units(unit);
}

}  // namespace druvo
