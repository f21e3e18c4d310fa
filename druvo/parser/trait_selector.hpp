#pragma once
// The parse tree of one trait filter («<jot && !frozen>»), before it is brought to clauses.
//
// The nodes live in one flat list in which every node comes after its operands, so the tree
// is destroyed and copied with the list and both rewrites walk it with plain loops: a chain of
// thousands of "||" operands nests as deep as it is long, and nothing here recurses over it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace druvo {

enum class TraitSelectorKind : std::uint8_t {
  Name,
  Not,
  And,
  Or,
};

struct TraitSelectorNode {
  TraitSelectorKind kind = TraitSelectorKind::Name;
  std::string name;     // Name: the trait name as written
  std::size_t lhs = 0;  // Not: the operand; And, Or: the left operand
  std::size_t rhs = 0;  // And, Or: the right operand
};

struct TraitSelector {
  // Operands before the nodes that use them; the root is the last node.
  std::vector<TraitSelectorNode> nodes;

  std::size_t root() const { return nodes.size() - 1; }

  std::size_t add_name(std::string name) {
    nodes.push_back({TraitSelectorKind::Name, std::move(name), 0, 0});
    return nodes.size() - 1;
  }
  std::size_t add_not(std::size_t operand) {
    nodes.push_back({TraitSelectorKind::Not, {}, operand, 0});
    return nodes.size() - 1;
  }
  std::size_t add_binary(TraitSelectorKind kind, std::size_t lhs, std::size_t rhs) {
    nodes.push_back({kind, {}, lhs, rhs});
    return nodes.size() - 1;
  }
};

}  // namespace druvo
