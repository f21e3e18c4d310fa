/*
 * Answers a recall reference from the values pushed along a path, in push order. The forms that
 * pick one value give a default Value when nothing fits; the register and record forms give an
 * empty list or record.
 */
#include "druvo/exec/recall_value.hpp"

#include <string>
#include <unordered_map>

namespace druvo {
namespace {

// A record of the given entries: a name seen again keeps its first place and takes the later
// value.
Value record_of_recalls(const RecallList& recalls, bool number_unnamed) {
  Value::Record entries;
  std::unordered_map<std::string, std::size_t> place;
  for (std::size_t i = 0; i < recalls.size(); ++i) {
    const Recall& recall = recalls[i];
    std::string name;
    if (recall.name) {
      name = *recall.name;
    } else if (number_unnamed) {
      // The number is the place in the whole list, named entries counted: a push named a, then an
      // unnamed one, give "a" and "#2".
      name = "#";
      name += std::to_string(i + 1);
    } else {
      continue;
    }
    // An existing place is left alone and returned, so x=1, y=2, x=3 becomes x=3, y=2.
    auto [found, fresh] = place.emplace(name, entries.size());
    if (fresh) {
      entries.push_back(RecordEntry{std::move(name), recall.value});
    } else {
      entries[found->second].value = recall.value;
    }
  }
  return Value::record(std::move(entries));
}

}  // namespace

Value recall_value(const RecallList& recalls, const RecallRef& ref) {
  switch (ref.kind()) {
    case RecallRefKind::Current:
      return recalls.empty() ? Value() : recalls.back().value;
    case RecallRefKind::Index: {
      std::uint64_t index = std::get<RecallRef::Index>(ref.v).index;
      // Indexes count from 1 and 0 reads as 1, so the subtraction below cannot wrap.
      if (index == 0) index = 1;
      return index <= recalls.size() ? recalls[index - 1].value : Value();
    }
    case RecallRefKind::Named: {
      const std::string& name = std::get<RecallRef::Named>(ref.v).name;
      // Searched from the newest, so a name pushed twice gives its later value, as in the records.
      for (auto it = recalls.entries().rbegin(); it != recalls.entries().rend(); ++it) {
        if (it->name && *it->name == name) return it->value;
      }
      return Value();
    }
    case RecallRefKind::Register: {
      Value::List values;
      values.reserve(recalls.size());
      for (const Recall& recall : recalls) values.push_back(recall.value);
      return Value::list(std::move(values));
    }
    case RecallRefKind::Percent:
      return record_of_recalls(recalls, false);
    case RecallRefKind::PercentPercent:
      return record_of_recalls(recalls, true);
  }
  return Value();
}

}  // namespace druvo
