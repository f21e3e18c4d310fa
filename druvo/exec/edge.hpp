#pragma once
// A labelled edge a path travelled: from an arbor's edge list, or one of the axis edges
// "[child]", "[parent]", "[next]" and "[prev]" that hops record.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "druvo/arbor/arbor.hpp"

namespace druvo {

struct Edge {
  // Views a constant, a hop of the query or the arbor, which all outlive the evaluation.
  std::string_view label;
  NodeId from = 0;
  NodeId to = 0;

  friend bool operator==(const Edge&, const Edge&) = default;
};

// The edges by which a way reached its node, in order. A hop gives each way one edge, and only
// merged ways gather more, so a single edge is held in place, its label's length packed beside
// the count, and a list is allocated only for two or more: a walk over a million nodes makes
// no allocation for its edges, and each of its items holds the list in four words. The edges
// are read by value.
class EdgeList {
 public:
  class Iterator {
   public:
    using value_type = Edge;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(const EdgeList* list, std::size_t index) : list_(list), index_(index) {}
    Edge operator*() const { return (*list_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    friend bool operator==(const Iterator& left, const Iterator& right) {
      return left.index_ == right.index_;
    }

   private:
    const EdgeList* list_ = nullptr;
    std::size_t index_ = 0;
  };

  EdgeList() = default;
  // The hop's case, made in place without the branches of push_back.
  explicit EdgeList(const Edge& edge) {
    if (edge.label.size() >= kOnHeap) {
      push_back(edge);
      return;
    }
    label_ = edge.label.data();
    label_size_ = static_cast<std::uint32_t>(edge.label.size());
    count_ = 1;
    from_ = edge.from;
    to_ = edge.to;
  }
  EdgeList(std::initializer_list<Edge> edges) {
    for (const Edge& edge : edges) push_back(edge);
  }
  EdgeList(const EdgeList& other)
      : label_(other.label_), label_size_(other.label_size_), count_(other.count_),
        from_(other.from_), to_(other.to_) {
    if (on_heap()) many_ = new std::vector<Edge>(*other.many_);
  }
  EdgeList(EdgeList&& other) noexcept
      : label_(other.label_), label_size_(other.label_size_), count_(other.count_),
        from_(other.from_), to_(other.to_) {
    other.count_ = 0;
    other.label_size_ = 0;
  }
  EdgeList& operator=(const EdgeList& other) {
    if (this != &other) *this = EdgeList(other);
    return *this;
  }
  EdgeList& operator=(EdgeList&& other) noexcept {
    if (this != &other) {
      release();
      label_ = other.label_;
      label_size_ = other.label_size_;
      count_ = other.count_;
      from_ = other.from_;
      to_ = other.to_;
      other.count_ = 0;
      other.label_size_ = 0;
    }
    return *this;
  }
  ~EdgeList() { release(); }

  bool empty() const { return count_ == 0; }
  std::size_t size() const { return on_heap() ? many_->size() : count_; }
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }
  Edge operator[](std::size_t index) const {
    if (on_heap()) return (*many_)[index];
    return Edge{std::string_view(label_, label_size_), from_, to_};
  }

  void push_back(const Edge& edge) {
    if (count_ == 0 && edge.label.size() < kOnHeap) {
      label_ = edge.label.data();
      label_size_ = static_cast<std::uint32_t>(edge.label.size());
      from_ = edge.from;
      to_ = edge.to;
      count_ = 1;
      return;
    }
    if (!on_heap()) {
      auto many = std::make_unique<std::vector<Edge>>();
      many->reserve(2);
      if (count_ == 1) many->push_back((*this)[0]);
      many->push_back(edge);
      many_ = many.release();
      label_size_ = kOnHeap;
      count_ = 1;  // the heap list holds the count from now on
      return;
    }
    many_->push_back(edge);
  }

  bool contains(const Edge& edge) const {
    for (const Edge held : *this) {
      if (held == edge) return true;
    }
    return false;
  }

  friend bool operator==(const EdgeList& left, const EdgeList& right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
      if (!(left[i] == right[i])) return false;
    }
    return true;
  }

 private:
  // The label size that marks the edges as held on the heap.
  static constexpr std::uint32_t kOnHeap = 0xffffffffU;

  bool on_heap() const { return count_ != 0 && label_size_ == kOnHeap; }
  void release() {
    if (on_heap()) delete many_;
    count_ = 0;
    label_size_ = 0;
  }

  // The one edge's label, or all the edges once they are on the heap.
  union {
    const char* label_ = nullptr;
    std::vector<Edge>* many_;
  };
  std::uint32_t label_size_ = 0;
  std::uint32_t count_ = 0;  // 0 or 1 in place; 1 on the heap, whose list has the count
  NodeId from_ = 0;
  NodeId to_ = 0;
};

}  // namespace druvo
