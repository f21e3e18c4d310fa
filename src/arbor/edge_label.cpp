/*
 * Cuts the category at its first "::"; where there is none, find gives npos and substr keeps the
 * whole text.
 */
#include "src/arbor/edge_label.hpp"

namespace kiv {

std::string_view edge_label(const EdgeAnnot& annot, std::string_view fallback) {
  if (annot.category) {
    const std::string_view category = *annot.category;
    const std::string_view top = category.substr(0, category.find("::"));
    if (!top.empty()) return top;
  }
  return fallback;
}

}  // namespace kiv
