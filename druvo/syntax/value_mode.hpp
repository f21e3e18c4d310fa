#pragma once
// Whether the items of a pipeline carry values at a given point: navigation is refused while
// they do (scalar mode), until a push files the topic.

#include <vector>

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// The mode after `stage`, given the mode before it: pushes and subcontexts give plain node
// items, select and filter keep the mode, nav gives values exactly when its branch projects,
// every other stage gives values.
bool value_mode_after(bool before, const Stage& stage);

// The mode at the end of a union's branches followed by `stages`: before any stage, items
// carry values when some branch has a projection.
bool value_mode_after(const std::vector<Branch>& branches, const std::vector<Stage>& stages);

}  // namespace druvo
