#pragma once
// The per-item stages that render an item as text: "xml" and "sh".

#include <vector>

#include "druvo/exec/stage_frame.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

ItemList xml_stage(ItemList items, const Arbor& arbor);
ItemList sh_stage(ItemList items, const std::vector<StageArg>& args, const StageFrame& frame);

}  // namespace druvo
