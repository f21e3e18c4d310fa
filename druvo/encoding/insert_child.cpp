/*
 * Adds a child to a record under its name, finding an earlier entry by a scan or through a map of
 * indexes. Both ways hand a repeated name to the same merge.
 */
#include "druvo/encoding/insert_child.hpp"

#include <utility>

namespace druvo {

namespace {

void merge_into(Value& existing, Value value) {
  if (existing.is_list()) {
    existing.as_list().push_back(std::move(value));
    return;
  }
  Value::List items;
  items.reserve(2);
  items.push_back(std::move(existing));
  items.push_back(std::move(value));
  existing = Value::list(std::move(items));
}

}  // namespace

void insert_child(Value::Record& entries, std::string key, Value value) {
  for (RecordEntry& entry : entries) {
    if (entry.name == key) {
      merge_into(entry.value, std::move(value));
      return;
    }
  }
  entries.push_back(RecordEntry{std::move(key), std::move(value)});
}

void insert_child(Value::Record& entries, std::unordered_map<std::string, std::size_t>& positions,
                  std::string key, Value value) {
  // The map stores the index the new entry is about to get, so the append below must follow. A
  // repeated key leaves the stored index untouched.
  const auto [found, inserted] = positions.try_emplace(key, entries.size());
  if (!inserted) {
    merge_into(entries[found->second].value, std::move(value));
    return;
  }
  entries.push_back(RecordEntry{std::move(key), std::move(value)});
}

}  // namespace druvo
