#pragma once
// Recognises a mark anchor at the start of a branch (or of a recall operand): "(@)", "(@name)",
// "(.)", and "(name)" or "(N)" when a navigation operator or a projection follows. Only whole
// token sequences match, so "(0)/x" and a "(name)" at the end of the input are not anchors.

#include <cstddef>
#include <optional>

#include "druvo/parser/parser.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

struct AnchorMatch {
  Anchor anchor;
  std::size_t token_count = 0;  // tokens the anchor spans; a follower is not among them
};

// Looks at the current tokens without consuming any.
std::optional<AnchorMatch> match_anchor(const Parser& parser);

// Consumes the anchor's tokens when one matches.
std::optional<Anchor> take_anchor(Parser& parser);

}  // namespace druvo
