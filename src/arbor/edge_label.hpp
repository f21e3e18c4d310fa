#pragma once
// The label of an index edge: the top level of its annotation's category when that is not
// empty ("supports" for "supports::strongly"), else the edge kind's default. A view of the
// category text or of `fallback`.

#include <string_view>

#include "src/facts/reference_records.hpp"

namespace kiv {

std::string_view edge_label(const EdgeAnnot& annot, std::string_view fallback);

}  // namespace kiv
