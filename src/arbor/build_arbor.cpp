#include "src/arbor/build_arbor.hpp"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "src/arbor/edge_label.hpp"
#include "src/arbor/link_counts.hpp"
#include "src/arbor/node_names.hpp"
#include "src/arbor/node_traits.hpp"
#include "src/facts/model_lookups.hpp"
#include "src/facts/parse_uuid.hpp"

namespace kiv {

namespace {

// Parents with more children than this get an index of their children's names.
constexpr std::size_t kIndexedChildren = 16;

const EdgeAnnot kNoAnnot;

// One Todo node per todo and one Bookmark node per bookmark of the owner's index, in order.
void push_index_items(VaultArbor& tree, NodeId owner_node, const EntryId& owner,
                      const EffectiveIndex& index) {
  for (std::uint64_t ordinal = 0; ordinal < index.todos.size(); ++ordinal) {
    push_node(tree, {ArborNode::Todo{owner, ordinal}}, owner_node);
  }
  for (std::uint64_t position = 0; position < index.bookmarks.size(); ++position) {
    push_node(tree, {ArborNode::Bookmark{owner, position}}, owner_node);
  }
}

const EffectiveIndex& keep_index(VaultArbor& tree, const EntryId& entry) {
  return tree.index_by_entry.insert_or_assign(entry, effective_index(*tree.model, entry))
      .first->second;
}

void add_profiles(VaultArbor& tree) {
  const Model& model = *tree.model;
  for (const auto& [name, config] : model.profiles) {
    const NodeId profile = push_node(tree, {ArborNode::Profile{name}}, 0);
    for (const auto& [entry, ident] : jots_of_profile(model, name)) {
      const NodeId jot = push_node(tree, {ArborNode::Jot{entry}}, profile);
      tree.node_by_entry.insert_or_assign(entry, jot);
      const EffectiveIndex& index = keep_index(tree, entry);
      for (const auto& [attachment, body] : attachments_of_jot(model, entry)) {
        const NodeId node =
            push_node(tree, {ArborNode::Attachment{body.get().filename, attachment}}, jot);
        tree.node_by_entry.insert_or_assign(attachment, node);
      }
      push_index_items(tree, jot, entry, index);
    }
  }
}

void add_spaces(VaultArbor& tree) {
  const Model& model = *tree.model;
  if (model.spaces.empty() && model.space_files.empty()) return;
  const NodeId spaces = push_node(tree, {ArborNode::Spaces{}}, 0);
  std::map<std::string, NodeId, std::less<>> space_nodes;
  for (const auto& [name, record] : model.spaces) {
    space_nodes.emplace(name, push_node(tree, {ArborNode::Space{name}}, spaces));
  }
  // Keyed by (parent, path prefix with its trailing "/"), so that files share directories.
  std::map<std::pair<NodeId, std::string>, NodeId> directories;
  for (const auto& [location, entry] : model.space_files) {
    const auto& [space_name, path] = location;
    auto space = space_nodes.find(space_name);
    if (space == space_nodes.end()) {
      space =
          space_nodes.emplace(space_name, push_node(tree, {ArborNode::Space{space_name}}, spaces))
              .first;
    }
    NodeId current = space->second;
    std::string prefix;
    std::size_t start = 0;
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', start)) {
      const std::string_view segment = std::string_view(path).substr(start, slash - start);
      prefix.append(segment);
      prefix += '/';
      auto [directory, created] = directories.try_emplace({current, prefix}, 0);
      if (created) {
        directory->second = push_node(tree, {ArborNode::Directory{std::string(segment)}}, current);
      }
      current = directory->second;
      start = slash + 1;
    }
    const NodeId file = push_node(tree, {ArborNode::File{entry}}, current);
    tree.node_by_entry.insert_or_assign(entry, file);
    push_index_items(tree, file, entry, keep_index(tree, entry));
  }
}

void add_categories(VaultArbor& tree) {
  std::set<std::string, std::less<>> categories;
  for (const auto& [entry, index] : tree.index_by_entry) {
    categories.insert(index.categories.begin(), index.categories.end());
  }
  if (categories.empty()) return;
  const NodeId top = push_node(tree, {ArborNode::Categories{}}, 0);
  for (const std::string& category : categories) {
    // Each level's path joins the levels read so far with "::", so that a category with an
    // empty first level ("::a") keeps its own nodes ("" then "::a") and its "cat" edge.
    NodeId parent = top;
    std::string path;
    std::size_t start = 0;
    for (bool first = true;; first = false) {
      const std::size_t separator = category.find("::", start);
      if (!first) path += "::";
      path.append(category, start,
                  separator == std::string::npos ? std::string::npos : separator - start);
      auto [level, created] = tree.category_by_path.try_emplace(path, 0);
      if (created) level->second = push_node(tree, {ArborNode::Category{path}}, parent);
      parent = level->second;
      if (separator == std::string::npos) break;
      start = separator + 2;
    }
  }
}

// Returns the Tag node of each tag.
std::unordered_map<std::string, NodeId> add_tags(VaultArbor& tree) {
  std::set<std::string, std::less<>> tags;
  for (const auto& [entry, index] : tree.index_by_entry) {
    tags.insert(index.tags.begin(), index.tags.end());
  }
  std::unordered_map<std::string, NodeId> tag_nodes;
  if (tags.empty()) return tag_nodes;
  const NodeId top = push_node(tree, {ArborNode::Tags{}}, 0);
  for (const std::string& tag : tags) {
    tag_nodes.emplace(tag, push_node(tree, {ArborNode::Tag{tag}}, top));
  }
  return tag_nodes;
}

const EntryId* entry_of_index_node(const ArborNode& node) {
  if (const auto* jot = node.as<ArborNode::Jot>()) return &jot->entry;
  if (const auto* file = node.as<ArborNode::File>()) return &file->entry;
  return nullptr;
}

class EdgeRecorder {
 public:
  explicit EdgeRecorder(VaultArbor& tree) : tree_(tree) {}

  void record(NodeId from, std::string label, std::optional<std::string> as, NodeId to,
              const EdgeAnnot& annot) {
    if (as || !annot.empty()) {
      tree_.edge_attrs.try_emplace(EdgeKey{label, from, to}, EdgeAttrs{std::move(as), annot});
    }
    const std::string_view text = *tree_.edge_labels.insert(std::move(label)).first;
    tree_.edges_in[to].push_back({text, from});
    tree_.edges_out[from].push_back({text, to});
  }

 private:
  VaultArbor& tree_;
};

std::optional<NodeId> node_of_space_file(const VaultArbor& tree, const std::string& space,
                                         const std::string& path) {
  const auto file = tree.model->space_files.find(TextPair{space, path});
  if (file == tree.model->space_files.end()) return std::nullopt;
  const auto node = tree.node_by_entry.find(file->second);
  if (node == tree.node_by_entry.end()) return std::nullopt;
  return node->second;
}

std::optional<NodeId> node_of_entry_text(const VaultArbor& tree, std::string_view text) {
  const auto entry = parse_uuid(text);
  if (!entry) return std::nullopt;
  const auto node = tree.node_by_entry.find(*entry);
  if (node == tree.node_by_entry.end()) return std::nullopt;
  return node->second;
}

std::optional<NodeId> attachment_child_named(const VaultArbor& tree, NodeId node,
                                             std::string_view filename) {
  for (NodeId child : tree.children[node]) {
    const auto* attachment = tree.nodes[child].as<ArborNode::Attachment>();
    if (attachment != nullptr && attachment->filename == filename) return child;
  }
  return std::nullopt;
}

// Where a jot's file references are looked up: its profile's default space.
const std::string* default_space_of_jot(const Model& model, const EntryId& entry) {
  const auto ident = model.idents.find(entry);
  if (ident == model.idents.end()) return nullptr;
  const auto config = profile_config(model, ident->second.profile);
  if (!config) return nullptr;
  const auto& space = config->get().record.default_space;
  return space ? &*space : nullptr;
}

void add_index_edges(VaultArbor& tree, EdgeRecorder& edges, NodeId node, const EntryId& entry,
                     bool is_jot) {
  const Model& model = *tree.model;
  const EffectiveIndex& index = tree.index_by_entry.at(entry);
  for (const auto& [target_text, group] : index.references) {
    const auto target = node_of_entry_text(tree, target_text);
    if (!target) continue;
    for (const GroupedReference& reference : group) {
      edges.record(node, edge_label(reference.annot, "ref"), reference.as, *target,
                   reference.annot);
    }
  }
  for (const XFileRefBody& reference : index.cross_file_references) {
    if (const auto target = node_of_space_file(tree, reference.space, reference.path)) {
      edges.record(node, edge_label(reference.annot, "file"), std::nullopt, *target,
                   reference.annot);
    }
  }
  if (is_jot && !index.file_references.empty()) {
    if (const std::string* space = default_space_of_jot(model, entry)) {
      for (const FileRefObj& reference : index.file_references) {
        if (const auto target = node_of_space_file(tree, *space, reference.path)) {
          edges.record(node, edge_label(reference.annot, "file"), std::nullopt, *target,
                       reference.annot);
        }
      }
    }
  }
  for (const InterJotResourceBody& resource : index.inter_jot_resources) {
    if (!resource.entry) continue;
    const auto owner = node_of_entry_text(tree, *resource.entry);
    if (!owner) continue;
    if (const auto target = attachment_child_named(tree, *owner, resource.name)) {
      edges.record(node, edge_label(resource.annot, "resource"), std::nullopt, *target,
                   resource.annot);
    }
  }
  for (const std::string& category : index.categories) {
    const auto level = tree.category_by_path.find(category);
    if (level != tree.category_by_path.end()) {
      edges.record(node, "cat", std::nullopt, level->second, kNoAnnot);
    }
  }
}

void add_edges(VaultArbor& tree, const std::unordered_map<std::string, NodeId>& tag_nodes) {
  const std::size_t count = tree.nodes.size();
  tree.edges_out.assign(count, {});
  tree.edges_in.assign(count, {});
  // One pass over the jots and files gathers each tag's members in NodeId order.
  std::unordered_map<NodeId, std::vector<NodeId>> tagged;
  for (NodeId node = 0; node < count; ++node) {
    const EntryId* entry = entry_of_index_node(tree.nodes[node]);
    if (entry == nullptr) continue;
    for (const std::string& tag : tree.index_by_entry.at(*entry).tags) {
      tagged[tag_nodes.at(tag)].push_back(node);
    }
  }
  EdgeRecorder edges(tree);
  for (NodeId node = 0; node < count; ++node) {
    const ArborNode& arbor_node = tree.nodes[node];
    if (arbor_node.kind() == ArborNodeKind::Tag) {
      const auto members = tagged.find(node);
      if (members == tagged.end()) continue;
      for (NodeId member : members->second) {
        edges.record(node, "tagged", std::nullopt, member, kNoAnnot);
      }
    } else if (const EntryId* entry = entry_of_index_node(arbor_node)) {
      add_index_edges(tree, edges, node, *entry, arbor_node.kind() == ArborNodeKind::Jot);
    }
  }
}

void precompute_answers(VaultArbor& tree) {
  const std::size_t count = tree.nodes.size();
  tree.links_out.resize(count);
  tree.backlinks.resize(count);
  for (NodeId node = 0; node < count; ++node) {
    tree.links_out[node] = count_links_out(tree, node);
    tree.backlinks[node] = count_backlinks(tree, node);
  }
  tree.names.reserve(count);
  tree.trait_words.reserve(count);
  for (NodeId node = 0; node < count; ++node) {
    tree.names.push_back(node_name(tree, node));
    tree.trait_words.push_back(node_traits(tree, node));
  }
  for (NodeId node = 0; node < count; ++node) {
    if (tree.children[node].size() <= kIndexedChildren) continue;
    auto& by_name = tree.children_by_name[node];
    for (NodeId child : tree.children[node]) {
      if (tree.names[child]) by_name[*tree.names[child]].push_back(child);
    }
  }
}

}  // namespace

NodeId push_node(VaultArbor& tree, ArborNode node, std::optional<NodeId> parent) {
  const NodeId id = tree.nodes.size();
  if (parent && *parent >= id) throw std::logic_error("arbor node pushed under a later node");
  tree.nodes.push_back(std::move(node));
  tree.children.emplace_back();
  tree.parents.push_back(parent);
  if (parent) tree.children[*parent].push_back(id);
  return id;
}

namespace {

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
  tree.children.reserve(nodes);
  tree.parents.reserve(nodes);
  tree.node_by_entry.reserve(indexed + model.attachments.size());
  tree.index_by_entry.reserve(indexed);
}

}  // namespace

VaultArbor build_arbor(const Model& model) {
  VaultArbor tree(model);
  reserve(tree);
  tree.profile_named_cats = model.profiles.contains("cats");
  tree.profile_named_tags = model.profiles.contains("tags");
  push_node(tree, {ArborNode::Root{}}, std::nullopt);
  add_profiles(tree);
  add_spaces(tree);
  add_categories(tree);
  const auto tag_nodes = add_tags(tree);
  add_edges(tree, tag_nodes);
  precompute_answers(tree);
  return tree;
}

}  // namespace kiv
