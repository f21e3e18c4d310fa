#pragma once
// A labelled edge a path travelled: from an arbor's edge list, or one of the axis edges
// "[child]", "[parent]", "[next]" and "[prev]" that hops record.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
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
// two or more: a walk over a million nodes makes no allocation for its edges, and each of its
// items holds the list in five words.
class EdgeList {
 public:
  EdgeList() = default;
  EdgeList(std::initializer_list<Edge> edges) {
    for (const Edge& edge : edges) push_back(edge);
  }
  EdgeList(const EdgeList& other) : size_(other.size_) {
    if (size_ > 1) {
      held_.many = new std::vector<Edge>(*other.held_.many);
    } else {
      held_.one = other.held_.one;
    }
  }
  EdgeList(EdgeList&& other) noexcept : held_(other.held_), size_(std::exchange(other.size_, 0)) {}
  EdgeList& operator=(const EdgeList& other) {
    if (this != &other) *this = EdgeList(other);
    return *this;
  }
  EdgeList& operator=(EdgeList&& other) noexcept {
    if (this != &other) {
      release();
      held_ = other.held_;
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  ~EdgeList() { release(); }

  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const Edge* begin() const { return size_ > 1 ? held_.many->data() : &held_.one; }
  const Edge* end() const { return begin() + size_; }
  const Edge& operator[](std::size_t index) const { return begin()[index]; }

  void push_back(const Edge& edge) {
    if (size_ == 0) {
      held_.one = edge;
    } else if (size_ == 1) {
      auto many = std::make_unique<std::vector<Edge>>();
      many->reserve(2);
      many->push_back(held_.one);
      many->push_back(edge);
      held_.many = many.release();
    } else {
      held_.many->push_back(edge);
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
  void release() {
    if (size_ > 1) delete held_.many;
    size_ = 0;
  }

  // The edge while there is only one; all of them, on the heap, once there are two or more.
  union Held {
    Held() : one() {}
    Edge one;
    std::vector<Edge>* many;
  };
  Held held_;
  std::size_t size_ = 0;
};

}  // namespace druvo
