#pragma once
// The stages that order or select items by computed keys (sort_by, top, bottom, min_by, max_by,
// unique_by) and the plain sort by the items' own values.

#include <string_view>
#include <vector>

#include "druvo/exec/stage_frame.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

ItemList sort_stage(ItemList items, std::string_view name, const std::vector<StageArg>& args,
                    const StageFrame& frame);

// The plain "sort": a stable sort of items that all carry a value, by the collator of a
// locale argument or else by the value order.
ItemList sort_by_value(ItemList items, const std::vector<StageArg>& args, EvalEnv& env);

}  // namespace druvo
