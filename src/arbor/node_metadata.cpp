// Arbor::metadata of the vault arbor: identity, times and link counts of jots and files, size
// and times of attachments, member counts of categories and tags.

#include "src/arbor/instant_from_ns.hpp"
#include "src/arbor/vault_arbor.hpp"
#include "src/facts/model_lookups.hpp"

namespace kiv {

namespace {

using druvo::Value;

// An entry missing from the table gives an absent value, not an instant at zero.
std::optional<Value> instant_at(const EntryTable<std::int64_t>& times, const EntryId& entry) {
  const auto found = times.find(entry);
  if (found == times.end()) return std::nullopt;
  return Value::instant(instant_from_ns(found->second));
}

// Keys that jots and files share.
std::optional<Value> link_metadata(const VaultArbor& tree, NodeId node, const EntryId& entry,
                                   std::string_view key) {
  if (key == "modified") return instant_at(tree.model->blob_ref_ns, entry);
  // Both link counts come from the tree's per-node arrays, so no edges are walked here, and `node`
  // must be an id the tree holds. VaultArbor::metadata checks that before it calls down.
  if (key == "n-links") return Value::integer(static_cast<std::int64_t>(tree.links_out[node]));
  if (key == "n-backlinks") {
    return Value::integer(static_cast<std::int64_t>(tree.backlinks[node]));
  }
  return std::nullopt;
}

// Tries the keys peculiar to jots first and hands the rest to link_metadata, which also answers
// absent for unknown keys.
std::optional<Value> jot_metadata(const VaultArbor& tree, NodeId node, const EntryId& entry,
                                  std::string_view key) {
  const Model& model = *tree.model;
  const auto ident = model.idents.find(entry);
  // The ident is required for every key: without it even "modified" and the link counts are
  // absent, though they do not use it.
  if (ident == model.idents.end()) return std::nullopt;
  if (key == "id") return Value::integer(ident->second.id);
  if (key == "ext") return Value::text(ident->second.ext);
  if (key == "profile") return Value::text(ident->second.profile);
  if (key == "created") {
    const auto birth = model.births.find(entry);
    // Only "created" needs the birth record, so a jot without one still answers its other keys.
    if (birth == model.births.end()) return std::nullopt;
    return Value::instant(instant_from_ns(birth->second.created_at_ns));
  }
  if (key == "attachments") {
    return Value::integer(static_cast<std::int64_t>(attachments_of_jot(model, entry).size()));
  }
  return link_metadata(tree, node, entry, key);
}

std::optional<Value> file_metadata(const VaultArbor& tree, NodeId node, const EntryId& entry,
                                   std::string_view key) {
  // As with a jot's ident, a file without a known location answers absent for every key, the
  // shared ones included.
  const auto location = tree.model->space_file_of_entry.find(entry);
  if (location == tree.model->space_file_of_entry.end()) return std::nullopt;
  // References into the model's pair, space first; nothing is copied until a value is made.
  const auto& [space, path] = location->second;
  if (key == "ext") {
    const std::size_t dot = path.rfind('.');
    return Value::text(dot == std::string::npos ? path : path.substr(dot + 1));
  }
  if (key == "path") return Value::text(path);
  if (key == "space") return Value::text(space);
  return link_metadata(tree, node, entry, key);
}

// Takes the model alone, since no key here needs the tree's edges or counts; "modified" and the
// link counts are therefore absent for attachments.
std::optional<Value> attachment_metadata(const Model& model, const EntryId& entry,
                                         std::string_view key) {
  const auto attachment = model.attachments.find(entry);
  if (attachment == model.attachments.end()) return std::nullopt;
  if (key == "size") {
    // Straight from the unsigned size: a signed step would turn sizes past 2^63 negative.
    return Value::quantity(
        druvo::Quantity{"B", static_cast<double>(attachment->second.size), std::nullopt});
  }
  if (key == "added") return Value::instant(instant_from_ns(attachment->second.added_at_ns));
  // A known attachment answers true or false here, never absent, so a query can tell "not
  // extracted" from "no such attachment".
  if (key == "extracted") return Value::boolean(latest_extraction_of(model, entry).has_value());
  return std::nullopt;
}

}  // namespace

std::optional<Value> VaultArbor::metadata(NodeId node, std::string_view key) const {
  if (!holds(node)) return std::nullopt;
  const ArborNode& arbor_node = nodes[node];
  // The kind picks the case, so as<>() in each branch names the payload the node holds and its
  // pointer can be followed without a test.
  switch (arbor_node.kind()) {
    case ArborNodeKind::Jot:
      return jot_metadata(*this, node, arbor_node.as<ArborNode::Jot>()->entry, key);
    case ArborNodeKind::File:
      return file_metadata(*this, node, arbor_node.as<ArborNode::File>()->entry, key);
    case ArborNodeKind::Attachment:
      return attachment_metadata(*model, arbor_node.as<ArborNode::Attachment>()->entry, key);
    case ArborNodeKind::Category:
      if (key != "n-jots") return std::nullopt;
      // Edges run from the members to their category, so members are the incoming ones. The number
      // is taken from the edge list, and repeated edges would each count.
      return Value::integer(static_cast<std::int64_t>(edges_into(node).size()));
    case ArborNodeKind::Tag:
      if (key != "n-jots") return std::nullopt;
      // Tag edges run the other way, from the tag to what it marks, hence the outgoing list.
      // Swapping the two directions would count the wrong edges.
      return Value::integer(static_cast<std::int64_t>(edges_out_of(node).size()));
    default:
      return std::nullopt;
  }
}

}  // namespace kiv
