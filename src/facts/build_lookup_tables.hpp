#pragma once

#include "src/facts/model.hpp"

namespace kiv {

// The tables of model.lookup_tables, from the model's maps as the build left them.
ModelLookupTables build_lookup_tables(const Model& model);

}  // namespace kiv
