#include "src/arbor/node_traits.hpp"

#include <algorithm>

#include "src/facts/model_lookups.hpp"

namespace kiv {

namespace {

bool has_open_todo(const EffectiveIndex& index) {
  return std::any_of(index.todos.begin(), index.todos.end(),
                     [](const TodoBody& todo) { return !todo.done; });
}

bool jot_is_frozen(const Model& model, const EntryId& entry) {
  const auto ident = model.idents.find(entry);
  if (ident == model.idents.end()) return false;
  const auto config = profile_config(model, ident->second.profile);
  return config && config->get().record.jots_frozen;
}

// "jot" or "file", then "todo", "frozen" (jots only), "orphan" and the tags.
std::vector<std::string> entry_traits(const VaultArbor& tree, NodeId node, const EntryId& entry,
                                      bool is_jot) {
  std::vector<std::string> traits{is_jot ? "jot" : "file"};
  const EffectiveIndex* index = tree.index_of(entry);
  if (index != nullptr && has_open_todo(*index)) traits.emplace_back("todo");
  if (is_jot && jot_is_frozen(*tree.model, entry)) traits.emplace_back("frozen");
  if (tree.backlinks[node] == 0) traits.emplace_back("orphan");
  if (index != nullptr) traits.insert(traits.end(), index->tags.begin(), index->tags.end());
  return traits;
}

}  // namespace

std::vector<std::string> node_traits(const VaultArbor& tree, NodeId node) {
  if (!tree.holds(node)) return {};
  const ArborNode& arbor_node = tree.nodes[node];
  switch (arbor_node.kind()) {
    case ArborNodeKind::Root:
    case ArborNodeKind::Spaces:
    case ArborNodeKind::Categories:
    case ArborNodeKind::Tags:
      return {};
    case ArborNodeKind::Profile: {
      std::vector<std::string> traits{"profile"};
      const auto config = tree.model->profiles.find(arbor_node.as<ArborNode::Profile>()->name);
      if (config != tree.model->profiles.end() && config->second.record.jots_frozen) {
        traits.emplace_back("frozen");
      }
      return traits;
    }
    case ArborNodeKind::Jot:
      return entry_traits(tree, node, arbor_node.as<ArborNode::Jot>()->entry, true);
    case ArborNodeKind::File:
      return entry_traits(tree, node, arbor_node.as<ArborNode::File>()->entry, false);
    case ArborNodeKind::Space:
      return {"space"};
    case ArborNodeKind::Directory:
      return {"dir"};
    case ArborNodeKind::Attachment: {
      std::vector<std::string> traits{"attachment"};
      if (latest_extraction_of(*tree.model, arbor_node.as<ArborNode::Attachment>()->entry)) {
        traits.emplace_back("extracted");
      }
      return traits;
    }
    case ArborNodeKind::Category:
      return {"cat"};
    case ArborNodeKind::Tag:
      return {"tag"};
    case ArborNodeKind::Todo: {
      const TodoBody* todo = tree.todo_of(*arbor_node.as<ArborNode::Todo>());
      return {"todo", todo != nullptr && todo->done ? "done" : "open"};
    }
    case ArborNodeKind::Bookmark:
      return {"bookmark"};
  }
  return {};
}

}  // namespace kiv
