// Arbor::edge_property of the vault arbor: the `as` text and annotation an index edge carries.
// Edges without attributes (memberships, plain file and resource links) answer absent.

#include "src/arbor/vault_arbor.hpp"

namespace kiv {

namespace {

using druvo::Value;

std::optional<Value> optional_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return Value::text(*text);
}

}  // namespace

std::optional<Value> VaultArbor::edge_property(NodeId from, std::string_view label, NodeId to,
                                               std::string_view name) const {
  const EdgeAttrs* attrs = edge_attrs_of(from, label, to);
  if (attrs == nullptr) return std::nullopt;
  const EdgeAnnot& annot = *attrs->annot;
  if (name == "as") {
    if (attrs->as == nullptr) return std::nullopt;
    return Value::text(*attrs->as);
  }
  if (name == "category") return optional_text(annot.category);
  if (name == "tags") {
    if (annot.tags.empty()) return std::nullopt;
    Value::List tags;
    for (const std::string& tag : annot.tags) tags.push_back(Value::text(tag));
    return Value::list(std::move(tags));
  }
  if (name == "bookmark") return optional_text(annot.bookmark);
  if (name == "fragment") return optional_text(annot.fragment);
  if (name == "bookmark-range") {
    if (!annot.bookmark_range) return std::nullopt;
    return Value::text(annot.bookmark_range->start.value_or("") + "," +
                       annot.bookmark_range->end.value_or(""));
  }
  return std::nullopt;
}

}  // namespace kiv
