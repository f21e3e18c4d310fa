#pragma once
// The answers of reverse resolution ("::rel<--"): for a relation and a hint, which nodes
// designate each node. One walk over the whole arbor, the first time a relation and hint are
// asked in an evaluation, answers every context node after it; asking the arbor per context
// node would make a step over n nodes cost n walks of the arbor.
//
// The arbor is only read during an evaluation, so what one walk found stays true to its end.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "druvo/arbor/arbor.hpp"

namespace druvo {

class ReverseResolutions {
 public:
  // The nodes whose `relation` (with `hint`) designates `target`, in the arbor's pre-order from
  // its root, each as often as the walk reaches it. The reference stays valid as long as this
  // object does.
  const std::vector<NodeId>& designators(const Arbor& arbor, NodeId target,
                                         std::string_view relation,
                                         std::optional<std::string_view> hint);

 private:
  using Designators = std::unordered_map<NodeId, std::vector<NodeId>>;

  static Designators walk(const Arbor& arbor, std::string_view relation,
                          std::optional<std::string_view> hint);

  std::unordered_map<std::string, Designators> by_relation_;
  std::vector<NodeId> none_;  // the answer for a node nothing designates
};

}  // namespace druvo
