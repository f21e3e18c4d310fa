#pragma once
// The stages that look at several items at once: group and ungroup, shift and window.

#include <cstddef>
#include <utility>
#include <vector>

#include "druvo/exec/stage_frame.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

ItemList group_stage(ItemList items, const std::vector<StageArg>& args, const StageFrame& frame);
ItemList ungroup_stage(ItemList items);
ItemList shift_stage(ItemList items, const std::vector<StageArg>& args, const StageFrame& frame);
ItemList window_stage(ItemList items, const std::vector<StageArg>& args, const StageFrame& frame);

}  // namespace druvo
