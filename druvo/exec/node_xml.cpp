#include "druvo/exec/node_xml.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/exec/escape_xml.hpp"
#include "druvo/exec/xml_element_name.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {
namespace {

// Work still to do, innermost last. Subtrees can be as deep as the arbor is, so the walk keeps
// its own stack.
struct Pending {
  bool close;
  NodeId node;       // to open
  std::string name;  // the element's name
};

std::string child_element_name(const Arbor& arbor, NodeId child) {
  const std::optional<std::string_view> name = arbor.name(child);
  return name ? xml_element_name(*name) : std::string("item");
}

// Queues one element per child, in child order.
void push_children(const Arbor& arbor, std::span<const NodeId> children,
                   std::vector<Pending>& pending) {
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    pending.push_back({false, *child, child_element_name(arbor, *child)});
  }
}

// Writes the elements queued on `pending`, and everything below them, until it is empty.
void drain(const Arbor& arbor, std::vector<Pending>& pending, std::string& out) {
  std::string scratch;
  while (!pending.empty()) {
    Pending next = std::move(pending.back());
    pending.pop_back();
    if (next.close) {
      out += "</";
      out += next.name;
      out += '>';
      continue;
    }
    out += '<';
    out += next.name;
    out += '>';
    const std::span<const NodeId> children = arbor.children(next.node);
    if (children.empty()) {
      if (const std::optional<Value> content = arbor.content(next.node)) {
        scratch.clear();
        append_display_value(scratch, *content);
        append_escaped_xml(out, scratch);
      }
      out += "</";
      out += next.name;
      out += '>';
      continue;
    }
    // A node with children shows only them, not its own content.
    pending.push_back({true, 0, std::move(next.name)});
    push_children(arbor, children, pending);
  }
}

}  // namespace

std::string node_element(const Arbor& arbor, NodeId node, std::string_view element) {
  std::string out;
  std::vector<Pending> pending{{false, node, std::string(element)}};
  drain(arbor, pending, out);
  return out;
}

std::string node_xml(const Arbor& arbor, NodeId node) {
  if (const std::optional<std::string_view> name = arbor.name(node)) {
    return node_element(arbor, node, xml_element_name_view(*name));
  }
  // A nameless node (the root) gets no element of its own.
  std::string out;
  std::vector<Pending> pending;
  push_children(arbor, arbor.children(node), pending);
  drain(arbor, pending, out);
  return out;
}

}  // namespace druvo
