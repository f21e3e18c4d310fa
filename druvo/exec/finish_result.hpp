#pragma once
// Turning the items a run left into what the query yields.

#include "druvo/exec/pipeline_item.hpp"
#include "druvo/exec/query_result.hpp"

namespace druvo {

// Nodes when the query's shape does not make values and no item has one; otherwise every
// item's value, null for a plain node item. Repeated nodes stay.
QueryResult finish_result(ItemList items, bool yields_values);

}  // namespace druvo
