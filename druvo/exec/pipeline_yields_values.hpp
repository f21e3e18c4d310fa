#pragma once
// Whether a query's run ends with values rather than nodes, decided from the query alone after
// its pipeline has run. finish_result then gives a node list only when this is false and no
// item carries a value.

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// Starts true when some branch projects. "group" and "window" save the answer and make it
// true; "ungroup" restores the saved one (false when none is saved); a nav stage decides
// afresh by its own projection. Any other stage keeps a true answer; from false, push, select,
// filter and the keyed aggregates keep it false and every other stage makes it true. A map is
// judged as a map, not by the stage it wraps.
bool pipeline_yields_values(const Query& query);

}  // namespace druvo
