#pragma once
// What one labelled edge of the vault arbor carries beyond its ends: the reference's `as` text
// and the annotation of the index element it came from, looked up by (label, source, target).
// Both view the model's records.

#include <string>

#include "src/facts/reference_records.hpp"

namespace kiv {

struct EdgeAttrs {
  const std::string* as = nullptr;   // reference edges only
  const EdgeAnnot* annot = nullptr;  // never null in the tree
};

}  // namespace kiv
