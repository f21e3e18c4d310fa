#include <functional>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/json/value.hpp"

namespace platform::json {

namespace {

// Below this many members a linear scan beats hashing the key.
constexpr std::size_t kIndexedSize = 16;
constexpr std::uint32_t kEmptySlot = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kNotFound = std::numeric_limits<std::size_t>::max();

std::size_t hash_key(std::string_view key) noexcept {
  return std::hash<std::string_view>{}(key);
}

}  // namespace

// The table holds positions rather than keys, so it survives the members' vector moving, and it
// is kept at most half full, so probes stay short. Returns the slot holding `key`, or the empty
// slot where it would go.
std::size_t Object::Index::probe(const std::vector<Member>& members, std::string_view key,
                                 std::size_t hash) const noexcept {
  const std::size_t mask = slots.size() - 1;
  std::size_t slot = hash & mask;
  while (slots[slot] != kEmptySlot && members[slots[slot]].key != key) slot = (slot + 1) & mask;
  return slot;
}

Object::Object(std::initializer_list<Member> members) {
  reserve(members.size());
  for (const Member& member : members) insert_or_assign(member.key, member.value);
}

Object::Object(std::vector<Member> members) : members_(std::move(members)) {
  if (!has_repeated_keys()) return;
  std::vector<Member> given = std::move(members_);
  members_.clear();
  index_.reset();
  members_.reserve(given.size());
  for (Member& member : given) insert_or_assign(std::move(member.key), std::move(member.value));
}

// Builds the index on the way when the object is large enough to want one.
bool Object::has_repeated_keys() {
  if (members_.size() >= kIndexedSize) return !rebuild_index();
  for (std::size_t i = 1; i < members_.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (members_[i].key == members_[j].key) return true;
    }
  }
  return false;
}

Object::Object(const Object& other) : members_(other.members_) {
  copy_index_from(other);
}

Object& Object::operator=(const Object& other) {
  if (this != &other) {
    Object copy(other);
    *this = std::move(copy);
  }
  return *this;
}

const Member& Object::at(std::size_t position) const {
  if (position >= members_.size()) throw std::out_of_range("json object member position");
  return members_[position];
}

Value& Object::value_at(std::size_t position) {
  if (position >= members_.size()) throw std::out_of_range("json object member position");
  return members_[position].value;
}

std::size_t Object::position_of(std::string_view key) const noexcept {
  if (index_) {
    std::uint32_t position = index_->slots[index_->probe(members_, key, hash_key(key))];
    return position == kEmptySlot ? kNotFound : position;
  }
  for (std::size_t i = 0; i < members_.size(); ++i) {
    if (members_[i].key == key) return i;
  }
  return kNotFound;
}

const Value* Object::find(std::string_view key) const noexcept {
  std::size_t position = position_of(key);
  return position == kNotFound ? nullptr : &members_[position].value;
}

Value* Object::find(std::string_view key) noexcept {
  std::size_t position = position_of(key);
  return position == kNotFound ? nullptr : &members_[position].value;
}

Value& Object::insert_or_assign(std::string key, Value value) {
  if (index_) {
    std::size_t hash = hash_key(key);
    std::size_t slot = index_->probe(members_, key, hash);
    if (index_->slots[slot] != kEmptySlot) {
      Value& existing = members_[index_->slots[slot]].value;
      existing = std::move(value);
      return existing;
    }
    if (members_.size() >= kEmptySlot) throw std::length_error("json object too large");
    members_.push_back(Member{std::move(key), std::move(value)});
    if (members_.size() * 2 > index_->slots.size()) {
      rebuild_index();
    } else {
      index_->slots[slot] = static_cast<std::uint32_t>(members_.size() - 1);
    }
    return members_.back().value;
  }
  for (Member& member : members_) {
    if (member.key == key) {
      member.value = std::move(value);
      return member.value;
    }
  }
  members_.push_back(Member{std::move(key), std::move(value)});
  if (members_.size() >= kIndexedSize) rebuild_index();
  return members_.back().value;
}

bool Object::erase(std::string_view key) {
  std::size_t position = position_of(key);
  if (position == kNotFound) return false;
  members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(position));
  if (members_.size() < kIndexedSize) {
    index_.reset();
  } else {
    rebuild_index();
  }
  return true;
}

void Object::reserve(std::size_t capacity) {
  members_.reserve(capacity);
}

void Object::clear() noexcept {
  members_.clear();
  index_.reset();
}

// False when two members share a key; the index is then incomplete and must not be used.
bool Object::rebuild_index() {
  if (members_.size() >= kEmptySlot) throw std::length_error("json object too large");
  std::size_t capacity = 64;
  while (capacity < members_.size() * 2) capacity *= 2;
  if (!index_) index_ = std::make_unique<Index>();
  index_->slots.assign(capacity, kEmptySlot);
  for (std::size_t i = 0; i < members_.size(); ++i) {
    std::size_t slot = index_->probe(members_, members_[i].key, hash_key(members_[i].key));
    if (index_->slots[slot] != kEmptySlot) return false;
    index_->slots[slot] = static_cast<std::uint32_t>(i);
  }
  return true;
}

// Positions are the same in a member-for-member copy, so the table can be copied as it is.
void Object::copy_index_from(const Object& other) {
  if (other.index_) {
    index_ = std::make_unique<Index>(*other.index_);
  } else {
    index_.reset();
  }
}

}  // namespace platform::json
