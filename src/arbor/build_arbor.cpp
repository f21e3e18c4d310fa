#include "src/arbor/build_arbor.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "src/arbor/edge_label.hpp"
#include "src/arbor/link_counts.hpp"
#include "src/arbor/node_traits.hpp"
#include "src/facts/model_lookups.hpp"
#include "src/facts/parse_uuid.hpp"

namespace kiv {

namespace {

const EdgeAnnot kNoAnnot;

// The names by which path steps find nodes: a profile by its name, a jot by its number, a
// file or directory by its path segment, a category level by its last segment, a todo by its
// action or its position from 1, a bookmark by its text. Each view is taken from the record at
// hand when its node is pushed; numbers are kept in the tree's arena.
std::string_view after_last(std::string_view text, std::string_view separator) {
  const std::size_t found = text.rfind(separator);
  if (found == std::string_view::npos) return text;
  return text.substr(found + separator.size());
}

template <typename Number>
std::string_view number_text(TextArena& texts, Number number) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  return texts.keep(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
}

// Appends a node under `parent`, which must already exist, with its name (a null view for
// none); returns its id. The children lists are made from the parents once every node is there.
NodeId push_node(VaultArbor& tree, ArborNode node, NodeId parent, std::string_view name = {}) {
  const NodeId id = tree.nodes.size();
  if (parent != VaultArbor::kNoNode && parent >= id) {
    throw std::logic_error("arbor node pushed under a later node");
  }
  tree.nodes.push_back(node);
  tree.parents.push_back(parent);
  tree.names.push_back(name);
  return id;
}

// One Todo node per todo and one Bookmark node per bookmark of the owner's index, in order.
void push_index_items(VaultArbor& tree, NodeId owner_node, const EntryId& owner,
                      const EffectiveIndex& index) {
  for (std::uint64_t ordinal = 0; ordinal < index.todos.size(); ++ordinal) {
    const TodoBody& todo = index.todos[ordinal];
    push_node(tree, {ArborNode::Todo{owner, ordinal}}, owner_node,
              todo.action ? std::string_view(*todo.action) : number_text(tree.texts, ordinal + 1));
  }
  for (std::uint64_t position = 0; position < index.bookmarks.size(); ++position) {
    push_node(tree, {ArborNode::Bookmark{owner, position}}, owner_node, index.bookmarks[position]);
  }
}

// An entry that is both a jot and a file has one index, merged once.
const EffectiveIndex& keep_index(VaultArbor& tree, const EntryId& entry) {
  if (const auto found = tree.index_by_entry.find(entry); found != tree.index_by_entry.end()) {
    return found->second;
  }
  return tree.index_by_entry.try_emplace(entry, effective_index(*tree.model, entry)).first->second;
}

// The model's attachments by jot, keyed by the jot's id rather than its text: the jots whose
// canonical id text a listing is filed under, as attachments_of_jot would look them up, each
// found without making its text.
EntryTable<const std::vector<EntryId>*> attachments_by_jot_id(const Model& model) {
  EntryTable<const std::vector<EntryId>*> by_jot;
  by_jot.reserve(model.lookup_tables.attachments_by_jot.size());
  for (const auto& [text, entries] : model.lookup_tables.attachments_by_jot) {
    const auto jot = parse_uuid(text);
    if (jot && jot->to_text() == text) by_jot.try_emplace(*jot, &entries);
  }
  return by_jot;
}

void add_profiles(VaultArbor& tree) {
  const Model& model = *tree.model;
  const auto attachments = attachments_by_jot_id(model);
  for (const auto& [name, config] : model.profiles) {
    const NodeId profile = push_node(tree, {ArborNode::Profile{name}}, 0, name);
    for (const auto& [entry, ident] : jots_of_profile(model, name)) {
      const NodeId jot = push_node(tree, {ArborNode::Jot{entry}}, profile,
                                   number_text(tree.texts, ident.get().id));
      tree.node_by_entry.insert_or_assign(entry, jot);
      const EffectiveIndex& index = keep_index(tree, entry);
      if (const auto listed = attachments.find(entry); listed != attachments.end()) {
        for (const EntryId& attachment : *listed->second) {
          const std::string& filename = model.attachments.at(attachment).filename;
          const NodeId node =
              push_node(tree, {ArborNode::Attachment{filename, attachment}}, jot, filename);
          tree.node_by_entry.insert_or_assign(attachment, node);
        }
      }
      push_index_items(tree, jot, entry, index);
    }
  }
}

void add_spaces(VaultArbor& tree) {
  const Model& model = *tree.model;
  if (model.spaces.empty() && model.space_files.empty()) return;
  const NodeId spaces = push_node(tree, {ArborNode::Spaces{}}, 0, "space");
  std::map<std::string_view, NodeId> space_nodes;
  for (const auto& [name, record] : model.spaces) {
    space_nodes.emplace(name, push_node(tree, {ArborNode::Space{name}}, spaces, name));
  }
  // Keyed by (parent, segment), so that files share directories: the parent fixes the path
  // above the segment.
  std::map<std::pair<NodeId, std::string_view>, NodeId> directories;
  for (const auto& [location, entry] : model.space_files) {
    const auto& [space_name, path] = location;
    auto space = space_nodes.find(space_name);
    if (space == space_nodes.end()) {
      space = space_nodes
                  .emplace(space_name,
                           push_node(tree, {ArborNode::Space{space_name}}, spaces, space_name))
                  .first;
    }
    NodeId current = space->second;
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', start)) {
      const std::string_view segment = std::string_view(path).substr(start, slash - start);
      auto [directory, created] = directories.try_emplace({current, segment}, 0);
      if (created) {
        directory->second = push_node(tree, {ArborNode::Directory{segment}}, current, segment);
      }
      current = directory->second;
      start = slash + 1;
    }
    // Named after the location the entry's own record gives, as its other readers see it.
    const auto own = model.space_file_of_entry.find(entry);
    const std::string_view name = own == model.space_file_of_entry.end()
                                      ? std::string_view()
                                      : after_last(own->second.second, "/");
    const NodeId file = push_node(tree, {ArborNode::File{entry}}, current, name);
    tree.node_by_entry.insert_or_assign(entry, file);
    push_index_items(tree, file, entry, keep_index(tree, entry));
  }
}

// The distinct texts of one list of every index (tags, or categories), with the id of each
// text where an index lists it. Most texts recur across entries (a few hundred tags among tens
// of thousands of uses), so each use is hashed once here and later steps go by its id.
struct TextUnion {
  std::vector<std::string_view> distinct;  // by id: in the order first seen
  std::vector<std::uint32_t> ids;          // the indexes' texts, index by index
  std::vector<std::size_t> offsets;        // per position in index_by_entry, into ids

  std::span<const std::uint32_t> of(std::size_t position) const {
    return std::span<const std::uint32_t>(ids).subspan(offsets[position],
                                                       offsets[position + 1] - offsets[position]);
  }

  // The ids by the bytes of their texts.
  std::vector<std::uint32_t> by_bytes() const {
    std::vector<std::uint32_t> sorted(distinct.size());
    for (std::uint32_t id = 0; id < sorted.size(); ++id) sorted[id] = id;
    std::sort(sorted.begin(), sorted.end(),
              [this](std::uint32_t a, std::uint32_t b) { return distinct[a] < distinct[b]; });
    return sorted;
  }
};

template <typename ListOf>
TextUnion union_of(const VaultArbor& tree, ListOf list_of) {
  TextUnion texts;
  std::size_t count = 0;
  for (const auto& [entry, index] : tree.index_by_entry) count += list_of(index).size();
  texts.ids.reserve(count);
  texts.offsets.reserve(tree.index_by_entry.size() + 1);
  HashSlots seen;
  seen.size_for(std::min<std::size_t>(count, 4096));
  const auto hash_at = [&texts](std::size_t id) { return hash_text(texts.distinct[id]); };
  for (const auto& [entry, index] : tree.index_by_entry) {
    texts.offsets.push_back(texts.ids.size());
    for (const std::string_view text : list_of(index)) {
      const std::uint64_t hash = hash_text(text);
      std::size_t id =
          seen.find(hash, [&](std::size_t held) { return texts.distinct[held] == text; });
      if (id == HashSlots::npos) {
        id = texts.distinct.size();
        texts.distinct.push_back(text);
        seen.insert(hash, id, hash_at);
      }
      texts.ids.push_back(static_cast<std::uint32_t>(id));
    }
  }
  texts.offsets.push_back(texts.ids.size());
  return texts;
}

// The Category node of each distinct category, by id.
std::vector<NodeId> add_categories(VaultArbor& tree, const TextUnion& categories) {
  std::vector<NodeId> nodes(categories.distinct.size(), VaultArbor::kNoNode);
  if (categories.distinct.empty()) return nodes;
  std::size_t levels = 0;
  for (std::string_view category : categories.distinct) {
    levels += 1;
    for (std::size_t at = category.find("::"); at != std::string_view::npos;
         at = category.find("::", at + 2)) {
      ++levels;
    }
  }
  TextTable by_path;
  by_path.size_for(levels);
  const NodeId top = push_node(tree, {ArborNode::Categories{}}, 0,
                               tree.profile_named_cats ? std::string_view() : "cats");
  for (const std::uint32_t id : categories.by_bytes()) {
    const std::string_view category = categories.distinct[id];
    // Each level's path is the category's text up to the level's end: the levels read so far
    // joined with "::", so that a category with an empty first level ("::a") keeps its own
    // nodes ("" then "::a") and its "cat" edge.
    NodeId parent = top;
    std::size_t start = 0;
    for (;;) {
      const std::size_t separator = category.find("::", start);
      const std::string_view path = category.substr(0, separator);
      if (const NodeId* level = by_path.find(path)) {
        parent = *level;
      } else {
        const NodeId node =
            push_node(tree, {ArborNode::Category{path}}, parent, after_last(path, "::"));
        by_path.insert(path, node);
        parent = node;
      }
      if (separator == std::string_view::npos) break;
      start = separator + 2;
    }
    nodes[id] = parent;
  }
  return nodes;
}

// The Tag node of each distinct tag, by id.
std::vector<NodeId> add_tags(VaultArbor& tree, const TextUnion& tags) {
  std::vector<NodeId> nodes(tags.distinct.size(), VaultArbor::kNoNode);
  if (tags.distinct.empty()) return nodes;
  const NodeId top = push_node(tree, {ArborNode::Tags{}}, 0,
                               tree.profile_named_tags ? std::string_view() : "tags");
  for (const std::uint32_t id : tags.by_bytes()) {
    const std::string_view tag = tags.distinct[id];
    nodes[id] = push_node(tree, {ArborNode::Tag{tag}}, top, tag);
  }
  return nodes;
}

// Per node, the position in index_by_entry of its own index (Jot, File) or of its owner's
// (Todo, Bookmark, whose parent is the owner's node); kNoIndex otherwise. One lookup per jot
// and file, which every later step reads instead.
constexpr std::uint32_t kNoIndex = static_cast<std::uint32_t>(-1);

std::vector<std::uint32_t> index_positions(const VaultArbor& tree) {
  const std::size_t count = tree.nodes.size();
  std::vector<std::uint32_t> positions(count, kNoIndex);
  const auto first = tree.index_by_entry.begin();
  for (NodeId node = 0; node < count; ++node) {
    const ArborNode& arbor_node = tree.nodes[node];
    const EntryId* entry = nullptr;
    if (const auto* jot = arbor_node.as<ArborNode::Jot>()) entry = &jot->entry;
    if (const auto* file = arbor_node.as<ArborNode::File>()) entry = &file->entry;
    if (entry != nullptr) {
      const auto found = tree.index_by_entry.find(*entry);
      if (found != tree.index_by_entry.end()) {
        positions[node] = static_cast<std::uint32_t>(found - first);
      }
    } else if (arbor_node.kind() == ArborNodeKind::Todo ||
               arbor_node.kind() == ArborNodeKind::Bookmark) {
      positions[node] = positions[tree.parents[node]];
    }
  }
  return positions;
}

// The children lists from the parents: counted, then filled in id order, which is creation
// order within each parent.
void link_children(VaultArbor& tree) {
  const std::size_t count = tree.nodes.size();
  std::vector<std::size_t>& offsets = tree.children.offsets;
  offsets.assign(count + 1, 0);
  for (NodeId node = 0; node < count; ++node) {
    if (tree.parents[node] != VaultArbor::kNoNode) ++offsets[tree.parents[node] + 1];
  }
  for (std::size_t node = 0; node < count; ++node) offsets[node + 1] += offsets[node];
  tree.children.items.resize(offsets[count]);
  std::vector<std::size_t> next(offsets.begin(), offsets.end() - 1);
  for (NodeId node = 0; node < count; ++node) {
    const NodeId parent = tree.parents[node];
    if (parent != VaultArbor::kNoNode) tree.children.items[next[parent]++] = node;
  }
}

const EntryId* entry_of_index_node(const ArborNode& node) {
  if (const auto* jot = node.as<ArborNode::Jot>()) return &jot->entry;
  if (const auto* file = node.as<ArborNode::File>()) return &file->entry;
  return nullptr;
}

// The labels every tree has, entered first so that edges without a category label need no
// lookup.
enum FixedLabel : std::uint32_t { kRef, kFile, kResource, kCat, kTagged };
constexpr std::array<std::string_view, 5> kFixedLabels = {"ref", "file", "resource", "cat",
                                                          "tagged"};

// Records the edges source by source, in NodeId order: each source's outgoing links are then
// one range of the flat list as they are recorded. The incoming lists and the attributes table
// are made from them at the end.
class EdgeRecorder {
 public:
  // `most` bounds the edges to come and `most_with_attrs` those that may carry attributes, so
  // that the lists are allocated once.
  EdgeRecorder(VaultArbor& tree, std::size_t most, std::size_t most_with_attrs) : tree_(tree) {
    tree_.edges_out.items.reserve(most);
    tree_.edge_attrs.reserve(most_with_attrs);
    tree_.labels.assign(kFixedLabels.begin(), kFixedLabels.end());
    tree_.label_ids.size_for(64);
    for (std::uint32_t id = 0; id < tree_.labels.size(); ++id) enter_label(id);
    const std::size_t count = tree_.nodes.size();
    tree_.edges_out.offsets.assign(count + 1, 0);
    incoming_.assign(count + 1, 0);
  }

  void begin_source(NodeId node) { tree_.edges_out.offsets[node] = tree_.edges_out.items.size(); }

  // The id of a label given by its text.
  std::uint32_t label(std::string_view text) {
    const auto held = tree_.label_id(text);
    if (held) return *held;
    tree_.labels.push_back(tree_.texts.keep(text));
    const auto id = static_cast<std::uint32_t>(tree_.labels.size() - 1);
    enter_label(id);
    return id;
  }
  std::uint32_t label_of(const EdgeAnnot& annot, FixedLabel fallback) {
    if (!annot.category) return fallback;
    return label(edge_label(annot, kFixedLabels[fallback]));
  }

  void record(NodeId from, std::uint32_t label, NodeId to, const std::string* as,
              const EdgeAnnot& annot) {
    if (as != nullptr || !annot.empty()) {
      tree_.edge_attrs.push_back({label, from, to, EdgeAttrs{as, &annot}});
    }
    tree_.edges_out.items.push_back({tree_.labels[label], to});
    ++incoming_[to + 1];
  }

  void finish() {
    VaultArbor& tree = tree_;
    const std::size_t count = tree.nodes.size();
    tree.edges_out.offsets[count] = tree.edges_out.items.size();
    // Incoming links in the order recorded: by source, then as the source recorded them.
    for (std::size_t node = 0; node < count; ++node) incoming_[node + 1] += incoming_[node];
    tree.edges_in.items.resize(incoming_[count]);
    std::vector<std::size_t> next(incoming_.begin(), incoming_.end() - 1);
    for (NodeId from = 0; from < count; ++from) {
      for (const EdgeLink& link : tree.edges_out.of(from)) {
        tree.edges_in.items[next[link.node]++] = {link.label, from};
      }
    }
    tree.edges_in.offsets = std::move(incoming_);
    // The first edge with attributes per key; a later one with the same key is left out.
    tree.edge_attr_slots.size_for(tree.edge_attrs.size());
    std::size_t kept = 0;
    const auto hash_at = [&tree](std::size_t position) {
      const auto& held = tree.edge_attrs[position];
      return hash_edge(held.label, held.from, held.to);
    };
    for (std::size_t position = 0; position < tree.edge_attrs.size(); ++position) {
      const auto record = tree.edge_attrs[position];
      const std::uint64_t hash = hash_edge(record.label, record.from, record.to);
      const bool held = tree.edge_attr_slots.find(hash, [&](std::size_t at) {
        const auto& other = tree.edge_attrs[at];
        return other.label == record.label && other.from == record.from && other.to == record.to;
      }) != HashSlots::npos;
      if (held) continue;
      tree.edge_attrs[kept] = record;
      tree.edge_attr_slots.insert(hash, kept, hash_at);
      ++kept;
    }
    tree.edge_attrs.resize(kept);
    tree.edge_attrs.shrink_to_fit();
  }

 private:
  void enter_label(std::uint32_t id) {
    tree_.label_ids.insert(hash_text(tree_.labels[id]), id,
                           [this](std::size_t held) { return hash_text(tree_.labels[held]); });
  }

  VaultArbor& tree_;
  std::vector<std::size_t> incoming_;  // counts per target, shifted by one
};

// Space files by (space, path) views, for the file references of every jot and file: the
// model's map would need a pair of strings made for each lookup.
class SpaceFileIndex {
 public:
  explicit SpaceFileIndex(const Model& model) {
    files_.reserve(model.space_files.size());
    slots_.size_for(model.space_files.size());
    for (const auto& [location, entry] : model.space_files) {
      files_.push_back({location.first, location.second, &entry});
      slots_.insert(hash(location.first, location.second), files_.size() - 1,
                    [this](std::size_t at) { return hash(files_[at].space, files_[at].path); });
    }
  }

  const EntryId* find(std::string_view space, std::string_view path) const {
    const std::size_t found = slots_.find(hash(space, path), [&](std::size_t at) {
      return files_[at].space == space && files_[at].path == path;
    });
    return found == HashSlots::npos ? nullptr : files_[found].entry;
  }

 private:
  struct File {
    std::string_view space;
    std::string_view path;
    const EntryId* entry;
  };

  static std::uint64_t hash(std::string_view space, std::string_view path) {
    return vault::hordel::mix64(hash_text(space) ^ vault::hordel::mix64(hash_text(path)));
  }

  std::vector<File> files_;
  HashSlots slots_;
};

struct EdgeSources {
  VaultArbor& tree;
  EdgeRecorder& edges;
  const SpaceFileIndex& space_files;

  std::optional<NodeId> node_of_entry(const EntryId& entry) const {
    const auto node = tree.node_by_entry.find(entry);
    if (node == tree.node_by_entry.end()) return std::nullopt;
    return node->second;
  }

  std::optional<NodeId> node_of_space_file(std::string_view space, std::string_view path) const {
    const EntryId* entry = space_files.find(space, path);
    if (entry == nullptr) return std::nullopt;
    return node_of_entry(*entry);
  }

  std::optional<NodeId> node_of_entry_text(std::string_view text) const {
    const auto entry = parse_uuid(text);
    if (!entry) return std::nullopt;
    return node_of_entry(*entry);
  }

  std::optional<NodeId> attachment_child_named(NodeId node, std::string_view filename) const {
    for (NodeId child : tree.children_of(node)) {
      const auto* attachment = tree.nodes[child].as<ArborNode::Attachment>();
      if (attachment != nullptr && attachment->filename == filename) return child;
    }
    return std::nullopt;
  }

  // Where a jot's file references are looked up: its profile's default space.
  const std::string* default_space_of_jot(const EntryId& entry) const {
    const Model& model = *tree.model;
    const auto ident = model.idents.find(entry);
    if (ident == model.idents.end()) return nullptr;
    const auto config = profile_config(model, ident->second.profile);
    if (!config) return nullptr;
    const auto& space = config->get().record.default_space;
    return space ? &*space : nullptr;
  }

  void add_index_edges(NodeId node, const EntryId& entry, bool is_jot, const EffectiveIndex& index,
                       std::span<const NodeId> category_nodes) {
    // The references come by target text: each target is parsed and found once.
    const auto& references = index.references;
    for (std::size_t begin = 0; begin < references.size();) {
      const std::string& target_text = references[begin]->entry;
      std::size_t end = begin + 1;
      while (end < references.size() && references[end]->entry == target_text) ++end;
      if (const auto target = node_of_entry_text(target_text)) {
        for (std::size_t at = begin; at < end; ++at) {
          const EdgeBody& reference = *references[at];
          edges.record(node, edges.label_of(reference.annot, kRef), *target, &reference.as,
                       reference.annot);
        }
      }
      begin = end;
    }
    for (const XFileRefBody& reference : index.cross_file_references) {
      if (const auto target = node_of_space_file(reference.space, reference.path)) {
        edges.record(node, edges.label_of(reference.annot, kFile), *target, nullptr,
                     reference.annot);
      }
    }
    if (is_jot && !index.file_references.empty()) {
      if (const std::string* space = default_space_of_jot(entry)) {
        for (const FileRefObj& reference : index.file_references) {
          if (const auto target = node_of_space_file(*space, reference.path)) {
            edges.record(node, edges.label_of(reference.annot, kFile), *target, nullptr,
                         reference.annot);
          }
        }
      }
    }
    for (const InterJotResourceBody& resource : index.inter_jot_resources) {
      if (!resource.entry) continue;
      const auto owner = node_of_entry_text(*resource.entry);
      if (!owner) continue;
      if (const auto target = attachment_child_named(*owner, resource.name)) {
        edges.record(node, edges.label_of(resource.annot, kResource), *target, nullptr,
                     resource.annot);
      }
    }
    for (const NodeId level : category_nodes) edges.record(node, kCat, level, nullptr, kNoAnnot);
  }
};

void add_edges(VaultArbor& tree, std::span<const std::uint32_t> positions, const TextUnion& tags,
               std::span<const NodeId> tag_nodes, const TextUnion& categories,
               std::span<const NodeId> category_nodes) {
  const std::size_t count = tree.nodes.size();
  const auto first = tree.index_by_entry.begin();
  // One pass over the jots and files gathers each tag's members in NodeId order, as ranges of
  // one list by the tag's node.
  NodeLists<NodeId> members;
  members.offsets.assign(count + 1, 0);
  std::vector<std::pair<NodeId, NodeId>> memberships;  // (tag node, member)
  memberships.reserve(tags.ids.size());
  for (NodeId node = 0; node < count; ++node) {
    if (positions[node] == kNoIndex || entry_of_index_node(tree.nodes[node]) == nullptr) continue;
    for (const std::uint32_t tag : tags.of(positions[node])) {
      memberships.emplace_back(tag_nodes[tag], node);
      ++members.offsets[tag_nodes[tag] + 1];
    }
  }
  for (std::size_t node = 0; node < count; ++node)
    members.offsets[node + 1] += members.offsets[node];
  members.items.resize(memberships.size());
  {
    std::vector<std::size_t> next(members.offsets.begin(), members.offsets.end() - 1);
    for (const auto& [tag_node, member] : memberships) members.items[next[tag_node]++] = member;
  }
  memberships = {};

  // Every index element that can make an edge, once per node it belongs to.
  std::size_t with_attrs = 0;
  std::size_t memberless = 0;
  for (NodeId node = 0; node < count; ++node) {
    if (positions[node] == kNoIndex || entry_of_index_node(tree.nodes[node]) == nullptr) continue;
    const EffectiveIndex& index = (first + positions[node])->second;
    with_attrs += index.references.size() + index.cross_file_references.size() +
                  index.file_references.size() + index.inter_jot_resources.size();
    memberless += index.categories.size();
  }
  EdgeRecorder edges(tree, with_attrs + memberless + members.items.size(), with_attrs);
  const SpaceFileIndex space_files(*tree.model);
  EdgeSources sources{tree, edges, space_files};
  std::vector<NodeId> levels;
  for (NodeId node = 0; node < count; ++node) {
    edges.begin_source(node);
    const ArborNode& arbor_node = tree.nodes[node];
    if (arbor_node.kind() == ArborNodeKind::Tag) {
      for (NodeId member : members.of(node)) edges.record(node, kTagged, member, nullptr, kNoAnnot);
    } else if (const EntryId* entry = entry_of_index_node(arbor_node)) {
      const std::uint32_t position = positions[node];
      if (position == kNoIndex) continue;
      levels.clear();
      for (const std::uint32_t category : categories.of(position)) {
        levels.push_back(category_nodes[category]);
      }
      sources.add_index_edges(node, *entry, arbor_node.kind() == ArborNodeKind::Jot,
                              (first + position)->second, levels);
    }
  }
  edges.finish();
}

// For each parent with many children, (parent, name) to its first child of that name and the
// chain through the others in child order, made by walking the children backwards.
void index_children_by_name(VaultArbor& tree) {
  const std::size_t count = tree.nodes.size();
  tree.next_same_name.assign(count, VaultArbor::kNoNode);
  std::size_t indexed = 0;
  for (NodeId node = 0; node < count; ++node) {
    const std::size_t children = tree.children_of(node).size();
    if (children > VaultArbor::kIndexedChildren) indexed += children;
  }
  tree.first_named.size_for(indexed);
  const auto hash_at = [&tree](std::size_t child) {
    return hash_named_child(tree.parents[child], tree.names[child]);
  };
  for (NodeId node = 0; node < count; ++node) {
    const std::span<const NodeId> children = tree.children_of(node);
    if (children.size() <= VaultArbor::kIndexedChildren) continue;
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      const std::string_view name = tree.names[*child];
      if (name.data() == nullptr) continue;
      const std::uint64_t hash = hash_named_child(node, name);
      const auto same = [&](std::size_t other) {
        return tree.parents[other] == node && tree.names[other] == name;
      };
      const std::size_t first = tree.first_named.find(hash, same);
      if (first == HashSlots::npos) {
        tree.first_named.insert(hash, *child, hash_at);
      } else {
        tree.next_same_name[*child] = first;
        tree.first_named.replace(hash, same, *child);
      }
    }
  }
}

void precompute_answers(VaultArbor& tree, std::span<const std::uint32_t> positions) {
  const std::size_t count = tree.nodes.size();
  tree.links_out.resize(count);
  tree.backlinks.resize(count);
  for (NodeId node = 0; node < count; ++node) {
    tree.links_out[node] = count_links_out(tree, node);
    tree.backlinks[node] = count_backlinks(tree, node);
  }
  std::vector<const EffectiveIndex*> indexes(tree.nodes.size(), nullptr);
  const auto first = tree.index_by_entry.begin();
  for (NodeId node = 0; node < tree.nodes.size(); ++node) {
    if (positions[node] != kNoIndex) indexes[node] = &(first + positions[node])->second;
  }
  compute_traits(tree, indexes);
  index_children_by_name(tree);
}

// Room for what the model shows will be there, so that the tables are sized once rather than
// rehashed as they grow: a node per jot, attachment and file, a todo and a bookmark node per
// indexed item, an effective index per jot and file.
void reserve(VaultArbor& tree) {
  const Model& model = *tree.model;
  const std::size_t indexed = model.idents.size() + model.space_files.size();
  std::size_t items = 0;
  for (const auto& [entry, index] : model.parsed_indexes) {
    items += index.todos.size() + index.bookmarks.size();
  }
  const std::size_t nodes = 1 + indexed + model.attachments.size() + items;
  tree.nodes.reserve(nodes);
  tree.parents.reserve(nodes);
  tree.names.reserve(nodes);
  tree.node_by_entry.reserve(indexed + model.attachments.size());
  tree.index_by_entry.reserve(indexed);
}

}  // namespace

VaultArbor build_arbor(const Model& model) {
  VaultArbor tree(model);
  reserve(tree);
  tree.profile_named_cats = model.profiles.contains("cats");
  tree.profile_named_tags = model.profiles.contains("tags");
  push_node(tree, {ArborNode::Root{}}, VaultArbor::kNoNode);
  add_profiles(tree);
  add_spaces(tree);
  const TextUnion categories = union_of(
      tree, [](const EffectiveIndex& index) -> const auto& { return index.categories; });
  const std::vector<NodeId> category_nodes = add_categories(tree, categories);
  const TextUnion tags = union_of(
      tree, [](const EffectiveIndex& index) -> const auto& { return index.tags; });
  const std::vector<NodeId> tag_nodes = add_tags(tree, tags);
  link_children(tree);
  const std::vector<std::uint32_t> positions = index_positions(tree);
  add_edges(tree, positions, tags, tag_nodes, categories, category_nodes);
  precompute_answers(tree, positions);
  return tree;
}

}  // namespace kiv
