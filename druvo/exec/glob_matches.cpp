#include "druvo/exec/glob_matches.hpp"

namespace druvo {

// The literal pieces between stars must appear in order: the first at the start, the last at
// the end, and each middle one at its leftmost place after the previous piece. Taking the
// leftmost place never loses a match, so no backtracking is needed.
bool glob_matches(std::string_view glob, std::string_view name) {
  std::size_t first_star = glob.find('*');
  if (first_star == std::string_view::npos) return glob == name;
  std::size_t last_star = glob.rfind('*');
  std::string_view prefix = glob.substr(0, first_star);
  std::string_view suffix = glob.substr(last_star + 1);
  if (name.size() < prefix.size() + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix)) {
    return false;
  }
  std::string_view rest = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  std::string_view middle = glob.substr(first_star + 1, last_star - first_star);
  while (!middle.empty()) {
    std::size_t star = middle.find('*');
    std::string_view piece = middle.substr(0, star);
    middle.remove_prefix(star + 1);
    if (piece.empty()) continue;
    std::size_t at = rest.find(piece);
    if (at == std::string_view::npos) return false;
    rest.remove_prefix(at + piece.size());
  }
  return true;
}

}  // namespace druvo
