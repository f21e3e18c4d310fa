#pragma once
// What a query evaluates to: its items' nodes, or their values, in item order.

#include <variant>
#include <vector>

#include "druvo/arbor/arbor.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

struct QueryResult {
  struct Nodes {
    std::vector<NodeId> ids;
  };
  struct Values {
    std::vector<Value> values;
  };
  std::variant<Nodes, Values> v;

  bool is_nodes() const { return v.index() == 0; }
  const std::vector<NodeId>& nodes() const { return std::get<Nodes>(v).ids; }
  const std::vector<Value>& values() const { return std::get<Values>(v).values; }
  std::vector<Value>& values() { return std::get<Values>(v).values; }
};

}  // namespace druvo
