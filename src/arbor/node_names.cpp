#include "src/arbor/node_names.hpp"

#include <string_view>

namespace kiv {

namespace {

std::string after_last(std::string_view text, std::string_view separator) {
  const std::size_t found = text.rfind(separator);
  if (found == std::string_view::npos) return std::string(text);
  return std::string(text.substr(found + separator.size()));
}

struct NameOf {
  const VaultArbor& tree;

  std::optional<std::string> operator()(const ArborNode::Root&) const { return std::nullopt; }
  std::optional<std::string> operator()(const ArborNode::Profile& profile) const {
    return profile.name;
  }
  std::optional<std::string> operator()(const ArborNode::Jot& jot) const {
    const auto ident = tree.model->idents.find(jot.entry);
    if (ident == tree.model->idents.end()) return std::nullopt;
    return std::to_string(ident->second.id);
  }
  std::optional<std::string> operator()(const ArborNode::Spaces&) const { return "space"; }
  std::optional<std::string> operator()(const ArborNode::Space& space) const { return space.name; }
  std::optional<std::string> operator()(const ArborNode::Directory& directory) const {
    return directory.segment;
  }
  std::optional<std::string> operator()(const ArborNode::File& file) const {
    const auto location = tree.model->space_file_of_entry.find(file.entry);
    if (location == tree.model->space_file_of_entry.end()) return std::nullopt;
    return after_last(location->second.second, "/");
  }
  std::optional<std::string> operator()(const ArborNode::Attachment& attachment) const {
    return attachment.filename;
  }
  std::optional<std::string> operator()(const ArborNode::Categories&) const {
    if (tree.profile_named_cats) return std::nullopt;
    return "cats";
  }
  std::optional<std::string> operator()(const ArborNode::Category& category) const {
    return after_last(category.path, "::");
  }
  std::optional<std::string> operator()(const ArborNode::Tags&) const {
    if (tree.profile_named_tags) return std::nullopt;
    return "tags";
  }
  std::optional<std::string> operator()(const ArborNode::Tag& tag) const { return tag.name; }
  std::optional<std::string> operator()(const ArborNode::Todo& todo) const {
    const TodoBody* body = tree.todo_of(todo);
    if (body == nullptr) return std::nullopt;
    if (body->action) return *body->action;
    return std::to_string(todo.ordinal + 1);
  }
  std::optional<std::string> operator()(const ArborNode::Bookmark& bookmark) const {
    const std::string* text = tree.bookmark_of(bookmark);
    if (text == nullptr) return std::nullopt;
    return *text;
  }
};

}  // namespace

std::optional<std::string> node_name(const VaultArbor& tree, NodeId node) {
  if (!tree.holds(node)) return std::nullopt;
  return std::visit(NameOf{tree}, tree.nodes[node].payload);
}

}  // namespace kiv
