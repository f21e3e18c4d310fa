#pragma once
// A labelled edge a path travelled: from an arbor's edge list, or one of the axis edges
// "[child]", "[parent]", "[next]" and "[prev]" that hops record.

#include <cstddef>
#include <string_view>
#include <vector>

#include "druvo/exec/arbor.hpp"

namespace druvo {

struct Edge {
  // Views a constant, a hop of the query or the arbor, which all outlive the evaluation.
  std::string_view label;
  NodeId from = 0;
  NodeId to = 0;

  friend bool operator==(const Edge&, const Edge&) = default;
};

// The edges by which a way reached its node, in order. A hop gives each way one edge, and only
// merged ways gather more, so a single edge is held in place and a list is allocated only for
// two or more: a walk over a million nodes makes no allocation for its edges.
class EdgeList {
 public:
  EdgeList() = default;
  EdgeList(std::initializer_list<Edge> edges) {
    for (const Edge& edge : edges) push_back(edge);
  }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const Edge* begin() const { return size_ > 1 ? many_.data() : &one_; }
  const Edge* end() const { return begin() + size_; }
  const Edge& operator[](std::size_t index) const { return begin()[index]; }

  void push_back(const Edge& edge) {
    if (size_ == 0) {
      one_ = edge;
    } else {
      if (size_ == 1) {
        many_.reserve(2);
        many_.push_back(one_);
      }
      many_.push_back(edge);
    }
    ++size_;
  }

  bool contains(const Edge& edge) const {
    for (const Edge& held : *this) {
      if (held == edge) return true;
    }
    return false;
  }

  friend bool operator==(const EdgeList& left, const EdgeList& right) {
    if (left.size_ != right.size_) return false;
    for (std::size_t i = 0; i < left.size_; ++i) {
      if (!(left[i] == right[i])) return false;
    }
    return true;
  }

 private:
  std::size_t size_ = 0;
  Edge one_;               // the edge while there is only one
  std::vector<Edge> many_;  // all of them once there are two or more
};

}  // namespace druvo
