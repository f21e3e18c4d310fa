#pragma once
// Assembles the model from listings already read. Facts whose bodies do not decode, index paths
// whose entry id does not parse, and core/mime or kiv/vault bodies without a string value are
// skipped without a word; nothing here fails.

#include "src/facts/model.hpp"
#include "src/facts/model_listings.hpp"

namespace kiv {

// The returned model has no view and no state: whoever read the listings sets them.
Model build_model_from_listings(ModelListings listings);

}  // namespace kiv
