#pragma once
// The recall and mark lists that ways, group states and pipeline items carry. A path fans out
// into many ways that all share the lists collected before the fan-out, so a list is an
// immutable, shared vector: copying one copies a pointer and appending copies the entries once
// (copy on write). Each list carries the hash of its identity, extended entry by entry, so the
// de-duplications never recompute it.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "druvo/exec/arbor.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

inline std::size_t mix_hash(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

inline std::size_t hash_optional_name(const std::optional<std::string>& name) {
  return name ? mix_hash(1, std::hash<std::string_view>{}(*name)) : 0;
}

template <class Entry>
class Trail {
 public:
  Trail() = default;

  const std::vector<Entry>& entries() const { return data_ ? data_->entries : empty_entries(); }
  bool empty() const { return size() == 0; }
  std::size_t size() const { return data_ ? data_->entries.size() : 0; }
  std::size_t identity_hash() const { return data_ ? data_->hash : 0; }
  auto begin() const { return entries().begin(); }
  auto end() const { return entries().end(); }
  const Entry& back() const { return entries().back(); }
  const Entry& operator[](std::size_t index) const { return entries()[index]; }

  void push_back(Entry entry) {
    auto next = std::make_shared<Data>();
    if (data_) {
      next->entries.reserve(data_->entries.size() + 1);
      next->entries = data_->entries;
      next->hash = data_->hash;
    }
    next->hash = mix_hash(next->hash, entry.identity_hash());
    next->entries.push_back(std::move(entry));
    data_ = std::move(next);
  }

  void append(const Trail& other) {
    if (other.empty()) return;
    if (empty()) {
      data_ = other.data_;
      return;
    }
    auto next = std::make_shared<Data>(*data_);
    next->entries.reserve(next->entries.size() + other.size());
    for (const Entry& entry : other) {
      next->hash = mix_hash(next->hash, entry.identity_hash());
      next->entries.push_back(entry);
    }
    data_ = std::move(next);
  }

  // Equal entry by entry under Entry::same_identity.
  friend bool same_identity(const Trail& left, const Trail& right) {
    if (left.data_ == right.data_) return true;
    if (left.size() != right.size() || left.identity_hash() != right.identity_hash()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
      if (!same_identity(left[i], right[i])) return false;
    }
    return true;
  }

 private:
  struct Data {
    std::vector<Entry> entries;
    std::size_t hash = 0;
  };
  static const std::vector<Entry>& empty_entries() {
    static const std::vector<Entry> none;
    return none;
  }

  std::shared_ptr<const Data> data_;
};

// A value pushed along a path. Its identity is its name and its display text, so the integer 1
// and the text "1" pushed under one name are the same recall.
struct Recall {
  std::optional<std::string> name;
  Value value;
  std::string key;  // display_value(value)

  static Recall make(std::optional<std::string> name, Value value);
  std::size_t identity_hash() const;
  friend bool same_identity(const Recall& left, const Recall& right) {
    return left.name == right.name && left.key == right.key;
  }
};

// A node marked along a path.
struct Mark {
  std::optional<std::string> name;
  NodeId node = 0;

  std::size_t identity_hash() const { return mix_hash(hash_optional_name(name), node); }
  friend bool same_identity(const Mark& left, const Mark& right) {
    return left.name == right.name && left.node == right.node;
  }
};

using RecallList = Trail<Recall>;
using MarkList = Trail<Mark>;

}  // namespace druvo
