// Arbor::property of the vault arbor: the fields of a todo, and the index lists and summary of
// a jot or file. Names are case-sensitive; anything else is absent.

#include "src/arbor/index_values.hpp"
#include "src/arbor/vault_arbor.hpp"
#include "src/queries/entry_summary.hpp"

namespace kiv {

namespace {

using druvo::Value;

// Optional fields that are unset answer absent, while "raw", "description" and "importance" always
// have a value.
std::optional<Value> todo_property(const TodoBody& todo, std::string_view name) {
  if (name == "raw") return Value::text(todo.raw);
  if (name == "description") return Value::text(todo.description);
  if (name == "action") {
    if (!todo.action) return std::nullopt;
    return Value::text(*todo.action);
  }
  if (name == "due") {
    if (!todo.due) return std::nullopt;
    // A due date that does not parse is still returned, as plain text, so one property can yield
    // two value types. "completed" behaves alike.
    return text_or_instant(*todo.due);
  }
  if (name == "completed") {
    if (!todo.completed) return std::nullopt;
    return text_or_instant(*todo.completed);
  }
  if (name == "importance") return Value::integer(todo.importance);
  return std::nullopt;
}

// The lists come from the effective index passed in; only "summary" goes back to the model. An
// empty list is returned as a list value, not as absent.
std::optional<Value> entry_property(const Model& model, const EntryId& entry,
                                    const EffectiveIndex& index, std::string_view name) {
  if (name == "tags") return texts_to_list(index.tags);
  if (name == "categories") return texts_to_list(index.categories);
  if (name == "bookmarks") return texts_to_list(index.bookmarks);
  if (name == "urls") return urls_to_list(index.urls);
  if (name == "todos") return todos_to_list(index.todos);
  if (name == "summary") return Value::text(entry_summary(model, entry));
  return std::nullopt;
}

}  // namespace

std::optional<Value> VaultArbor::property(NodeId node, std::string_view name) const {
  if (!holds(node)) return std::nullopt;
  const ArborNode& arbor_node = nodes[node];
  if (const auto* todo = arbor_node.as<ArborNode::Todo>()) {
    const TodoBody* body = todo_of(*todo);
    if (body == nullptr) return std::nullopt;
    return todo_property(*body, name);
  }
  // Jots and files share one path from here: at most one of the two tests matches, and a null
  // pointer afterwards means a kind without properties. The pointer refers into the node's
  // payload.
  const EntryId* entry = nullptr;
  if (const auto* jot = arbor_node.as<ArborNode::Jot>()) entry = &jot->entry;
  if (const auto* file = arbor_node.as<ArborNode::File>()) entry = &file->entry;
  if (entry == nullptr) return std::nullopt;
  const EffectiveIndex* index = index_of(*entry);
  // Without an index every name is absent, even "summary", which does not read it.
  if (index == nullptr) return std::nullopt;
  return entry_property(*model, *entry, *index, name);
}

}  // namespace kiv
