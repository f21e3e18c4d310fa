/*
 * Finds a node's step name by visiting its payload with NameOf. Names that already exist as text
 * are returned as views without copying, while numbers are written into the tree's arena, which is
 * why the tree is taken by mutable reference. A node without a name answers absent, as the root
 * does. The two profile_named flags must be settled before names are asked for.
 */
#include "src/arbor/node_names.hpp"

#include <charconv>
#include <string_view>

namespace kiv {

namespace {

// "a::b" with "::" gives "b"; a text without the separator is returned whole. The result is a view
// into `text`, which must outlive it.
std::string_view after_last(std::string_view text, std::string_view separator) {
  const std::size_t found = text.rfind(separator);
  if (found == std::string_view::npos) return text;
  return text.substr(found + separator.size());
}

template <typename Number>
std::string_view number_text(TextArena& texts, Number number) {
  // A 64-bit number takes at most 20 characters, sign included, so to_chars cannot run out of room
  // and its error code is not read.
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  // The digits live on the stack, so they must be kept in the arena before the view is returned.
  // Each call adds a new copy, even for a number seen before.
  return texts.keep(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
}

struct NameOf {
  VaultArbor& tree;

  std::optional<std::string_view> operator()(const ArborNode::Root&) const {
    return std::nullopt;
  }
  std::optional<std::string_view> operator()(const ArborNode::Profile& profile) const {
    return profile.name;
  }
  std::optional<std::string_view> operator()(const ArborNode::Jot& jot) const {
    const auto ident = tree.model->idents.find(jot.entry);
    if (ident == tree.model->idents.end()) return std::nullopt;
    return number_text(tree.texts, ident->second.id);
  }
  std::optional<std::string_view> operator()(const ArborNode::Spaces&) const { return "space"; }
  std::optional<std::string_view> operator()(const ArborNode::Space& space) const {
    return space.name;
  }
  std::optional<std::string_view> operator()(const ArborNode::Directory& directory) const {
    return directory.segment;
  }
  std::optional<std::string_view> operator()(const ArborNode::File& file) const {
    const auto location = tree.model->space_file_of_entry.find(file.entry);
    if (location == tree.model->space_file_of_entry.end()) return std::nullopt;
    return after_last(location->second.second, "/");
  }
  std::optional<std::string_view> operator()(const ArborNode::Attachment& attachment) const {
    return attachment.filename;
  }
  std::optional<std::string_view> operator()(const ArborNode::Categories&) const {
    // When a profile is itself named "cats", this node gives up the name, so that the step "cats"
    // does not stand for both. The "tags" node below yields in the same way.
    if (tree.profile_named_cats) return std::nullopt;
    return "cats";
  }
  std::optional<std::string_view> operator()(const ArborNode::Category& category) const {
    return after_last(category.path, "::");
  }
  std::optional<std::string_view> operator()(const ArborNode::Tags&) const {
    if (tree.profile_named_tags) return std::nullopt;
    return "tags";
  }
  std::optional<std::string_view> operator()(const ArborNode::Tag& tag) const { return tag.name; }
  std::optional<std::string_view> operator()(const ArborNode::Todo& todo) const {
    const TodoBody* body = tree.todo_of(todo);
    if (body == nullptr) return std::nullopt;
    if (body->action) return *body->action;
    return number_text(tree.texts, todo.ordinal + 1);
  }
  std::optional<std::string_view> operator()(const ArborNode::Bookmark& bookmark) const {
    const std::string* text = tree.bookmark_of(bookmark);
    if (text == nullptr) return std::nullopt;
    return *text;
  }
};

}  // namespace

std::optional<std::string_view> node_name(VaultArbor& tree, NodeId node) {
  if (!tree.holds(node)) return std::nullopt;
  return std::visit(NameOf{tree}, tree.nodes[node].payload);
}

}  // namespace kiv
