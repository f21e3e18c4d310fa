/*
 * Resolves an anchor to the nodes a walk begins from. Marks are read as a list that grows at the
 * back, so the last entry is the latest, and an anchor that finds no mark gives an empty list.
 */
#include "druvo/exec/branch_start_nodes.hpp"

namespace druvo {

std::vector<NodeId> ids_named(const MarkList& marks, std::string_view name) {
  std::vector<NodeId> nodes;
  for (const Mark& mark : marks) {
    if (mark.name && *mark.name == name) nodes.push_back(mark.node);
  }
  return nodes;
}

std::vector<NodeId> branch_start_nodes(const Anchor& anchor, NodeId current, NodeId root,
                                       const MarkList& marks) {
  switch (anchor.kind()) {
    case AnchorKind::None:
      return {current};
    case AnchorKind::Root:
      return {root};
    case AnchorKind::Mark: {
      std::vector<NodeId> named = ids_named(marks, std::get<Anchor::Mark>(anchor.v).name);
      if (named.empty()) return {};
      // The latest mark of a name wins: with "a" marked on nodes 3 and then 8 this gives 8, where
      // MarksName gives both.
      return {named.back()};
    }
    case AnchorKind::MarkIndex: {
      std::uint64_t index = std::get<Anchor::MarkIndex>(anchor.v).index;
      // Index 1 is the oldest mark. Testing 0 first keeps index - 1 from wrapping to a huge
      // unsigned number.
      if (index == 0 || index > marks.size()) return {};
      return {marks[index - 1].node};
    }
    case AnchorKind::MarkTop:
      if (marks.empty()) return {};
      return {marks.back().node};
    case AnchorKind::MarksAll: {
      std::vector<NodeId> nodes;
      nodes.reserve(marks.size());
      for (const Mark& mark : marks) nodes.push_back(mark.node);
      return nodes;
    }
    case AnchorKind::MarksName:
      return ids_named(marks, std::get<Anchor::MarksName>(anchor.v).name);
  }
  return {};
}

}  // namespace druvo
