#include "druvo/parser/trait_clauses.hpp"

#include <stdexcept>
#include <string>
#include <utility>

namespace druvo {

namespace {

QueryError too_complex() {
  return QueryError::parse("trait filter too complex: its normal form exceeds " +
                           std::to_string(kTraitClauseLimit) + " clauses");
}

}  // namespace

TraitSelector to_negation_normal_form(const TraitSelector& selector) {
  const std::vector<TraitSelectorNode>& nodes = selector.nodes;
  TraitSelector result;
  if (nodes.empty()) return result;

  // Whether each node is reached under an odd number of negations. A node's operands come
  // before it, so one pass from the root down settles every node before its operands.
  std::vector<char> negated(nodes.size(), 0);
  for (std::size_t i = nodes.size(); i-- > 0;) {
    const TraitSelectorNode& node = nodes[i];
    switch (node.kind) {
      case TraitSelectorKind::Name:
        break;
      case TraitSelectorKind::Not:
        negated[node.lhs] = negated[i] == 0 ? 1 : 0;
        break;
      case TraitSelectorKind::And:
      case TraitSelectorKind::Or:
        negated[node.lhs] = negated[i];
        negated[node.rhs] = negated[i];
        break;
    }
  }

  // Rebuilt in the same order; a Not node stands for the rewritten form of its operand.
  std::vector<std::size_t> rebuilt(nodes.size(), 0);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const TraitSelectorNode& node = nodes[i];
    switch (node.kind) {
      case TraitSelectorKind::Name:
        rebuilt[i] = result.add_name(negated[i] != 0 ? "!" + node.name : node.name);
        break;
      case TraitSelectorKind::Not:
        rebuilt[i] = rebuilt[node.lhs];
        break;
      case TraitSelectorKind::And:
      case TraitSelectorKind::Or: {
        bool conjunction = (node.kind == TraitSelectorKind::And) == (negated[i] == 0);
        rebuilt[i] = result.add_binary(conjunction ? TraitSelectorKind::And : TraitSelectorKind::Or,
                                       rebuilt[node.lhs], rebuilt[node.rhs]);
        break;
      }
    }
  }
  // The root must be the last node. A root Not stands for its operand, which the parser
  // builds just before it; for any other layout a copy of that node goes last.
  if (rebuilt[selector.root()] != result.root()) {
    TraitSelectorNode root = result.nodes[rebuilt[selector.root()]];
    result.nodes.push_back(std::move(root));
  }
  return result;
}

std::expected<std::vector<TraitClause>, QueryError> to_clauses(const TraitSelector& selector) {
  const std::vector<TraitSelectorNode>& nodes = selector.nodes;
  if (nodes.empty()) return std::vector<TraitClause>{};
  std::vector<std::vector<TraitClause>> results(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const TraitSelectorNode& node = nodes[i];
    switch (node.kind) {
      case TraitSelectorKind::Name:
        results[i].push_back(TraitClause{{node.name}});
        break;
      case TraitSelectorKind::Not:
        throw std::logic_error("trait selector not in negation normal form");
      case TraitSelectorKind::And: {
        std::vector<TraitClause>& left = results[node.lhs];
        std::vector<TraitClause>& right = results[node.rhs];
        if (left.size() + right.size() > kTraitClauseLimit) return std::unexpected(too_complex());
        std::vector<TraitClause> joined = std::move(left);
        for (TraitClause& clause : right) joined.push_back(std::move(clause));
        results[i] = std::move(joined);
        break;
      }
      case TraitSelectorKind::Or: {
        std::vector<TraitClause>& left = results[node.lhs];
        const std::vector<TraitClause>& right = results[node.rhs];
        // Both sides are within the limit, so the product cannot overflow.
        if (left.size() * right.size() > kTraitClauseLimit) return std::unexpected(too_complex());
        std::vector<TraitClause> product;
        if (right.size() == 1) {
          // A chain of "||" grows one clause: extend it in place rather than copy it per link.
          product = std::move(left);
          for (TraitClause& clause : product) {
            clause.literals.insert(clause.literals.end(), right.front().literals.begin(),
                                   right.front().literals.end());
          }
        } else {
          product.reserve(left.size() * right.size());
          for (const TraitClause& l : left) {
            for (const TraitClause& r : right) {
              TraitClause clause = l;
              clause.literals.insert(clause.literals.end(), r.literals.begin(), r.literals.end());
              product.push_back(std::move(clause));
            }
          }
        }
        results[i] = std::move(product);
        results[node.lhs].clear();
        results[node.rhs].clear();
        break;
      }
    }
  }
  return std::move(results[selector.root()]);
}

}  // namespace druvo
