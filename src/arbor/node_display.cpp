#include "src/arbor/node_display.hpp"

#include "src/facts/model_lookups.hpp"

namespace kiv {

namespace {

std::string jot_form(const Ident& ident) {
  return "--" + ident.profile + "--" + std::to_string(ident.id);
}

// The display of every kind but Todo and Bookmark, which build on their parent's.
struct DisplayOf {
  const VaultArbor& tree;

  std::string operator()(const ArborNode::Root&) const { return "^"; }
  std::string operator()(const ArborNode::Profile& profile) const {
    return std::string(profile.name);
  }
  std::string operator()(const ArborNode::Jot& jot) const {
    const auto ident = tree.model->idents.find(jot.entry);
    if (ident == tree.model->idents.end()) return jot.entry.to_text();
    return jot_form(ident->second);
  }
  std::string operator()(const ArborNode::Spaces&) const { return "space"; }
  std::string operator()(const ArborNode::Space& space) const { return std::string(space.name); }
  std::string operator()(const ArborNode::Directory& directory) const {
    return std::string(directory.segment);
  }
  std::string operator()(const ArborNode::File& file) const {
    const auto location = tree.model->space_file_of_entry.find(file.entry);
    if (location == tree.model->space_file_of_entry.end()) return file.entry.to_text();
    // The pair holds the space's name first, then the path within it.
    return "///" + location->second.first + "/" + location->second.second;
  }
  std::string operator()(const ArborNode::Attachment& attachment) const {
    // The filename follows the owner's form, as in "--work--12;;a.pdf". With no owner, or an owner
    // without an ident, the filename stands alone.
    const auto owner = owner_of_entry(*tree.model, attachment.entry);
    if (owner) {
      const auto ident = tree.model->idents.find(*owner);
      if (ident != tree.model->idents.end()) {
        return jot_form(ident->second) + ";;" + std::string(attachment.filename);
      }
    }
    return std::string(attachment.filename);
  }
  std::string operator()(const ArborNode::Categories&) const { return "cats"; }
  std::string operator()(const ArborNode::Category& category) const {
    return "::" + std::string(category.path);
  }
  std::string operator()(const ArborNode::Tags&) const { return "tags"; }
  std::string operator()(const ArborNode::Tag& tag) const { return ".." + std::string(tag.name); }
  // std::visit needs an overload for every alternative, but the loop in node_display leaves only
  // on other kinds, so this one and the next are not reached from there.
  std::string operator()(const ArborNode::Todo&) const { return {}; }
  std::string operator()(const ArborNode::Bookmark&) const { return {}; }
};

}  // namespace

std::string node_display(const VaultArbor& tree, NodeId node) {
  if (!tree.holds(node)) return {};
  // Todos and bookmarks hang under a jot or file; the walk up is a loop, not a recursion.
  std::string suffix;
  NodeId current = node;
  for (;;) {
    const ArborNode& arbor_node = tree.nodes[current];
    if (const auto* todo = arbor_node.as<ArborNode::Todo>()) {
      suffix.insert(0, "??" + std::to_string(todo->ordinal + 1));
    } else if (const auto* bookmark = arbor_node.as<ArborNode::Bookmark>()) {
      const std::string* text = tree.bookmark_of(*bookmark);
      // A bookmark whose text is not found empties the whole display, dropping any suffix gathered
      // so far.
      if (text == nullptr) return {};
      suffix.insert(0, "#" + *text);
    } else {
      break;
    }
    const auto parent = tree.parent(current);
    if (!parent) return suffix;
    current = *parent;
  }
  return std::visit(DisplayOf{tree}, tree.nodes[current].payload) + suffix;
}

}  // namespace kiv
