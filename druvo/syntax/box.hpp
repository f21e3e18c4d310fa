#pragma once
// An owned, deep-copied pointer: how a syntax node holds a single sub-node of its own type (or of
// a type not yet complete). Constness reaches through it, as it would through a member.

#include <memory>
#include <utility>

namespace druvo {

template <class T>
class Box {
 public:
  // Empty only as a placeholder or after a move; a finished tree has no empty box.
  Box() = default;
  Box(T value)
      : ptr_(std::make_unique<T>(std::move(value))) {}  // NOLINT(google-explicit-constructor)

  Box(const Box& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
  Box(Box&& other) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) {
      Box copy(other);
      ptr_ = std::move(copy.ptr_);
    }
    return *this;
  }
  Box& operator=(Box&& other) noexcept = default;
  ~Box() = default;

  explicit operator bool() const { return ptr_ != nullptr; }
  T& operator*() { return *ptr_; }
  const T& operator*() const { return *ptr_; }
  T* operator->() { return ptr_.get(); }
  const T* operator->() const { return ptr_.get(); }
  T* get() { return ptr_.get(); }
  const T* get() const { return ptr_.get(); }

 private:
  std::unique_ptr<T> ptr_;
};

}  // namespace druvo
