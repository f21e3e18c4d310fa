#pragma once
// How a decoded XML element joins its parent: repeated names gather into one list at the place
// of the first of them, in document order.

#include <cstddef>
#include <string>
#include <unordered_map>

#include "druvo/value/value.hpp"

namespace druvo {

// A new key is appended; a key whose value is a list gets the value appended to that list; any
// other value under the key becomes the list of the old value and the new one, in its place.
void insert_child(Value::Record& entries, std::string key, Value value);

// The same, for records that grow large: `positions` maps each key of `entries` to its index
// and is kept up to date here.
void insert_child(Value::Record& entries, std::unordered_map<std::string, std::size_t>& positions,
                  std::string key, Value value);

}  // namespace druvo
