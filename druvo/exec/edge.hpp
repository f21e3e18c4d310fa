#pragma once
// A labelled edge a path travelled: from an arbor's edge list, or one of the axis edges
// "[child]", "[parent]", "[next]" and "[prev]" that hops record.

#include <string>

#include "druvo/exec/arbor.hpp"

namespace druvo {

struct Edge {
  std::string label;
  NodeId from = 0;
  NodeId to = 0;

  friend bool operator==(const Edge&, const Edge&) = default;
};

}  // namespace druvo
