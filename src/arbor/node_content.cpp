// Arbor::content of the vault arbor: the stored text of a jot or file, the extracted text of
// an attachment, a todo's source line, the part of its owner that a bookmark marks. Read from
// the store on every call; any failed read is an absent content.

#include <utility>

#include "src/arbor/vault_arbor.hpp"
#include "src/facts/model_lookups.hpp"
#include "src/queries/bookmark_excerpt.hpp"
#include "src/queries/lossy_text.hpp"

namespace kiv {

namespace {

using druvo::Value;

std::optional<std::string> text_of_entry(const Model& model, const EntryId& entry) {
  auto content = entry_content(model, entry);
  if (!content) return std::nullopt;
  return lossy_text(std::move(*content));
}

std::optional<Value> as_value(std::optional<std::string> text) {
  if (!text) return std::nullopt;
  return Value::text(std::move(*text));
}

}  // namespace

std::optional<Value> VaultArbor::content(NodeId node) const {
  if (!holds(node)) return std::nullopt;
  const ArborNode& arbor_node = nodes[node];
  if (const auto* jot = arbor_node.as<ArborNode::Jot>()) {
    return as_value(text_of_entry(*model, jot->entry));
  }
  if (const auto* file = arbor_node.as<ArborNode::File>()) {
    return as_value(text_of_entry(*model, file->entry));
  }
  if (const auto* attachment = arbor_node.as<ArborNode::Attachment>()) {
    const auto extracted = latest_extraction_of(*model, attachment->entry);
    if (!extracted) return std::nullopt;
    return as_value(text_of_entry(*model, *extracted));
  }
  if (const auto* todo = arbor_node.as<ArborNode::Todo>()) {
    const TodoBody* body = todo_of(*todo);
    if (body == nullptr) return std::nullopt;
    return Value::text(body->raw);
  }
  if (const auto* bookmark = arbor_node.as<ArborNode::Bookmark>()) {
    const std::string* name = bookmark_of(*bookmark);
    if (name == nullptr) return std::nullopt;
    const auto text = text_of_entry(*model, bookmark->owner);
    if (!text) return std::nullopt;
    auto excerpt = bookmark_excerpt(*model, bookmark->owner, *text, *name);
    if (!excerpt) return std::nullopt;
    return Value::text(std::move(*excerpt));
  }
  return std::nullopt;
}

}  // namespace kiv
