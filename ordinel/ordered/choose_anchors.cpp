/*
 * Finds the run by dynamic programming: each present position extends the longest earlier run that
 * ends in a smaller primary, and following the predecessors back from the best end marks the
 * chosen positions.
 */
#include "ordinel/ordered/choose_anchors.hpp"

#include <cstddef>
#include <optional>

namespace ordinel {

std::vector<bool> choose_anchors(std::span<const AnchorCandidate> candidates) {
  const std::size_t n = candidates.size();
  std::vector<std::size_t> length(n, 0);
  std::vector<std::optional<std::size_t>> predecessor(n);
  std::optional<std::size_t> end;
  for (std::size_t i = 0; i < n; ++i) {
    if (!candidates[i].present) continue;
    length[i] = 1;
    for (std::size_t j = 0; j < i; ++j) {
      if (candidates[j].present && candidates[j].primary < candidates[i].primary &&
          length[j] + 1 > length[i]) {
        length[i] = length[j] + 1;
        predecessor[i] = j;
      }
    }
    // For primaries 5, 9, 7 the lengths are 1, 2, 2, and the strict comparison keeps 5 and 9.
    if (!end || length[i] > length[*end]) end = i;
  }

  std::vector<bool> chosen(n, false);
  for (std::optional<std::size_t> i = end; i; i = predecessor[*i]) chosen[*i] = true;
  return chosen;
}

}  // namespace ordinel
