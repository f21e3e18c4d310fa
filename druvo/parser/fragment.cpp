/*
 * Searches the definition table from the front, stopping at the first entry with the name. In a
 * table of a, b, c, the entries before b are just a.
 */
#include "druvo/parser/fragment.hpp"

namespace druvo {

const Fragment* lookup_fragment(const std::vector<Fragment>& table, std::string_view name) {
  for (const Fragment& fragment : table) {
    if (fragment.name == name) return &fragment;
  }
  return nullptr;
}

std::vector<Fragment> fragments_before(const std::vector<Fragment>& table, std::string_view name) {
  std::vector<Fragment> before;
  for (const Fragment& fragment : table) {
    if (fragment.name == name) break;
    before.push_back(fragment);
  }
  return before;
}

}  // namespace druvo
