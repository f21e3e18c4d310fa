#pragma once
// Whether one clause of a hop's trait filter holds for a node's traits: some literal holds. A
// literal is a trait name (the node has it), "!" and a name (the node lacks it), "*" (the node
// has a trait) or "!*" (it has none). Comparisons are exact and case-sensitive.

#include <span>
#include <string>
#include <vector>

namespace druvo {

bool trait_clause_holds(const std::vector<std::string>& clause,
                        std::span<const std::string> traits);

}  // namespace druvo
