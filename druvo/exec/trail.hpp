#pragma once
// The recall and mark lists that ways, group states and pipeline items carry. A path fans out
// into many ways that all share the lists collected before the fan-out, so a list is an
// shared vector: copying one copies a pointer, and appending copies the entries once when
// another list still holds them (copy on write). Each list carries the hash of its identity,
// extended entry by entry, so the de-duplications never recompute it.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "druvo/arbor/arbor.hpp"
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
  Trail(const Trail& other) : data_(other.data_) {
    if (data_ != nullptr) ++data_->owners;
  }
  Trail(Trail&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}
  Trail& operator=(const Trail& other) {
    Trail copy(other);
    std::swap(data_, copy.data_);
    return *this;
  }
  Trail& operator=(Trail&& other) noexcept {
    Trail moved(std::move(other));
    std::swap(data_, moved.data_);
    return *this;
  }
  ~Trail() {
    if (data_ != nullptr && --data_->owners == 0) delete data_;
  }

  const std::vector<Entry>& entries() const { return data_ ? data_->entries : empty_entries(); }
  bool empty() const { return size() == 0; }
  std::size_t size() const { return data_ ? data_->entries.size() : 0; }
  std::size_t identity_hash() const { return data_ ? data_->hash : 0; }
  auto begin() const { return entries().begin(); }
  auto end() const { return entries().end(); }
  const Entry& back() const { return entries().back(); }
  const Entry& operator[](std::size_t index) const { return entries()[index]; }

  void push_back(Entry entry) {
    Data& data = writable(1);
    data.hash = mix_hash(data.hash, entry.identity_hash());
    data.entries.push_back(std::move(entry));
  }

  void append(const Trail& other) {
    if (other.empty()) return;
    if (empty()) {
      *this = other;
      return;
    }
    // Read through a copy of the handle: `other` may be this very trail.
    const Trail source = other;
    Data& data = writable(source.size());
    for (const Entry& entry : source) {
      data.hash = mix_hash(data.hash, entry.identity_hash());
      data.entries.push_back(entry);
    }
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
  // Counted without atomics: an evaluation runs on one thread and keeps no list past its end.
  struct Data {
    std::vector<Entry> entries;
    std::size_t hash = 0;
    std::size_t owners = 1;
  };
  static const std::vector<Entry>& empty_entries() {
    static const std::vector<Entry> none;
    return none;
  }

  // This trail's own copy of the entries with room for `more`: the shared ones are copied once,
  // a list no other trail holds is extended in place.
  Data& writable(std::size_t more) {
    if (data_ == nullptr) {
      data_ = new Data;
      data_->entries.reserve(more);
    } else if (data_->owners > 1) {
      auto copy = std::make_unique<Data>();
      copy->entries.reserve(data_->entries.size() + more);
      copy->entries = data_->entries;
      copy->hash = data_->hash;
      --data_->owners;
      data_ = copy.release();
    }
    return *data_;
  }

  Data* data_ = nullptr;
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
