/*
 * Searches a step for a reverse hop with an explicit stack, so deeply nested groups use heap
 * memory, not call depth; the first match ends the search.
 */
#include "druvo/parser/has_reverse_resolution.hpp"

#include <vector>

namespace druvo {

bool has_reverse_resolution(const Step& step) {
  std::vector<const Step*> pending{&step};
  while (!pending.empty()) {
    const Step* current = pending.back();
    pending.pop_back();
    if (const auto* hop = std::get_if<Step::Hop>(&current->v)) {
      if (hop->axis == Axis::ReverseResolve) return true;
    } else if (const auto* group = std::get_if<Step::Group>(&current->v)) {
      for (const auto& alt : group->alts) {
        // The pointers refer into the caller's tree, which stays unchanged throughout the search.
        for (const Step& inner : alt) pending.push_back(&inner);
      }
    }
  }
  return false;
}

}  // namespace druvo
