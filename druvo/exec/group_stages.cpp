#include "druvo/exec/group_stages.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <utility>

#include "druvo/exec/dispatch_stage.hpp"
#include "druvo/exec/eval_expr.hpp"
#include "druvo/exec/key_list_index.hpp"
#include "druvo/stdlib/stage_arguments.hpp"
#include "druvo/value/value_order.hpp"

namespace druvo {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Offsets come straight from the query, so any 64-bit value must be safe here.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kMax : kMin;
  return sum;
}

std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) return b < 0 ? kMax : kMin;
  return difference;
}

const Expr* expression_argument(const std::vector<StageArg>& args, std::size_t index) {
  if (index >= args.size()) return nullptr;
  const auto* expr = std::get_if<StageArg::Expr>(&args[index].v);
  return expr == nullptr ? nullptr : &expr->expr;
}

// The partitions of shift and window: each holds the indexes of its items in input order, and
// every item knows its partition and its position in it.
struct Partitions {
  std::vector<std::vector<std::size_t>> members;
  std::vector<std::pair<std::size_t, std::size_t>> places;  // (partition, position) per item
};

// Without a key every item is in one partition. A null key isolates its item; other keys join
// the first partition whose key equals theirs under the value order.
Partitions partition_items(const ItemList& items, const Expr* key, const StageFrame& frame) {
  Partitions parts;
  parts.places.reserve(items.size());
  if (key == nullptr) {
    parts.members.emplace_back(items.size());
    std::iota(parts.members.front().begin(), parts.members.front().end(), std::size_t{0});
    for (std::size_t i = 0; i < items.size(); ++i) parts.places.emplace_back(0, i);
    return parts;
  }
  const UnitResolver units = frame.env.units();
  KeyListIndex index;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Scope scope = frame.item_scope(items[i], static_cast<std::int64_t>(i) + 1);
    const Value value = eval_single(frame.in(scope), items[i].node, *key);
    std::size_t slot = parts.members.size();
    if (!value.is_null()) {
      std::vector<SortKey> keys;
      keys.push_back(value_sort_key(value, units));
      slot = index.find_or_add(std::move(keys), slot);
    }
    if (slot == parts.members.size()) parts.members.emplace_back();
    parts.places.emplace_back(slot, parts.members[slot].size());
    parts.members[slot].push_back(i);
  }
  return parts;
}

struct Group {
  std::vector<std::pair<std::string, Value>> fields;  // of the item that created the group
  ItemList members;
};

}  // namespace

ItemList group_stage(ItemList items, const std::vector<StageArg>& args, const StageFrame& frame) {
  const UnitResolver units = frame.env.units();
  std::vector<Group> groups;
  KeyListIndex index;
  std::int64_t ordinal = 0;
  for (PipelineItem& item : items) {
    ++ordinal;
    std::vector<std::pair<std::string, Value>> fields;
    {
      const Scope scope = frame.item_scope(item, ordinal);
      fields = eval_record_fields(frame.in(scope), args, item.node);
    }
    std::vector<SortKey> keys;
    keys.reserve(fields.size());
    bool has_null = false;
    for (const auto& field : fields) {
      has_null = has_null || field.second.is_null();
      keys.push_back(value_sort_key(field.second, units));
    }
    if (has_null) continue;  // belongs to no group
    const std::size_t slot = index.find_or_add(std::move(keys), groups.size());
    if (slot == groups.size()) groups.push_back(Group{std::move(fields), {}});
    groups[slot].members.push_back(std::move(item));
  }

  const Arbor& arbor = frame.env.arbor();
  ItemList out;
  out.reserve(groups.size());
  for (Group& group : groups) {
    PipelineItem grouped(group.members.front().node);
    for (auto& [name, value] : group.fields) {
      grouped.recalls.push_back(Recall::make(std::move(name), std::move(value)));
    }
    Value::List values;
    values.reserve(group.members.size());
    for (const PipelineItem& member : group.members) {
      values.push_back(item_value_or_name(arbor, member));
    }
    grouped.set_value(Value::list(std::move(values)));
    grouped.set_members(std::move(group.members));
    out.push_back(std::move(grouped));
  }
  return out;
}

ItemList ungroup_stage(ItemList items) {
  ItemList out;
  out.reserve(items.size());
  for (PipelineItem& item : items) {
    if (item.members().empty()) {
      out.push_back(std::move(item));
      continue;
    }
    for (PipelineItem& member : item.mutable_members()) {
      member.recalls.append(item.recalls);
      out.push_back(std::move(member));
    }
  }
  return out;
}

ItemList shift_stage(ItemList items, const std::vector<StageArg>& args, const StageFrame& frame) {
  const std::int64_t distance = literal_int_argument(args).value_or(1);
  const Partitions parts = partition_items(items, expression_argument(args, 1), frame);
  const Arbor& arbor = frame.env.arbor();

  // Every neighbour is read from the list as it entered, before any value is replaced.
  std::vector<Value> shifted;
  shifted.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto [partition, position] = parts.places[i];
    const std::vector<std::size_t>& members = parts.members[partition];
    const std::int64_t target = saturating_sub(static_cast<std::int64_t>(position), distance);
    if (target < 0 || target >= static_cast<std::int64_t>(members.size())) {
      shifted.emplace_back();
    } else {
      shifted.push_back(
          item_value_or_name(arbor, items[members[static_cast<std::size_t>(target)]]));
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].set_value(std::move(shifted[i]));
    items[i].clear_members();
  }
  return items;
}

namespace {

// The item and every member nested in it.
std::size_t item_entries(const PipelineItem& item) {
  std::size_t count = 0;
  std::vector<const PipelineItem*> pending{&item};
  while (!pending.empty()) {
    const PipelineItem* next = pending.back();
    pending.pop_back();
    ++count;
    for (const PipelineItem& member : next->members()) pending.push_back(&member);
  }
  return count;
}

}  // namespace

ItemList window_stage(ItemList items, const std::vector<StageArg>& args, const StageFrame& frame) {
  // A span gives both offsets as written; a count n the item and the n - 1 before it; anything
  // else covers the whole partition.
  std::optional<std::int64_t> from;
  std::optional<std::int64_t> to;
  if (!args.empty()) {
    if (const auto* span = std::get_if<StageArg::Span>(&args.front().v)) {
      from = span->from;
      to = span->to;
    } else if (const std::optional<std::int64_t> count = literal_int_argument(args)) {
      from = saturating_sub(1, *count);
      to = 0;
    }
  }
  const Partitions parts = partition_items(items, expression_argument(args, 1), frame);
  const Arbor& arbor = frame.env.arbor();

  struct Bounds {
    std::int64_t lo;
    std::int64_t hi;
  };
  std::vector<Bounds> bounds;
  bounds.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto [partition, position] = parts.places[i];
    const auto at = static_cast<std::int64_t>(position);
    const auto last = static_cast<std::int64_t>(parts.members[partition].size()) - 1;
    const std::int64_t lo = from ? std::max<std::int64_t>(0, saturating_add(at, *from)) : 0;
    const std::int64_t hi = to ? std::min(last, saturating_add(at, *to)) : last;
    bounds.push_back({lo, hi});
  }
  // Every copy, with the members it carries, is drawn from the budget before any is made: a
  // window over a long list asks for the square of its length.
  {
    // Per partition, the entries of its first k items, so each window is summed at once.
    std::vector<std::vector<std::size_t>> before(parts.members.size());
    for (std::size_t p = 0; p < parts.members.size(); ++p) {
      before[p].reserve(parts.members[p].size() + 1);
      before[p].push_back(0);
      for (std::size_t index : parts.members[p]) {
        before[p].push_back(before[p].back() + item_entries(items[index]));
      }
    }
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < items.size() && drawn <= frame.env.remaining(); ++i) {
      const auto [lo, hi] = bounds[i];
      if (lo > hi) continue;
      const std::vector<std::size_t>& sums = before[parts.places[i].first];
      drawn += sums[static_cast<std::size_t>(hi) + 1] - sums[static_cast<std::size_t>(lo)];
    }
    if (!frame.env.charge(drawn)) return {};
  }

  // Windows hold copies of the items as they entered, so all are built before any changes.
  std::vector<ItemList> windows(items.size());
  std::vector<Value> values;
  values.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::vector<std::size_t>& members = parts.members[parts.places[i].first];
    const auto [lo, hi] = bounds[i];
    Value::List listed;
    if (lo <= hi) {
      windows[i].reserve(static_cast<std::size_t>(hi - lo + 1));
      listed.reserve(static_cast<std::size_t>(hi - lo + 1));
      for (std::int64_t k = lo; k <= hi; ++k) {
        const PipelineItem& neighbour = items[members[static_cast<std::size_t>(k)]];
        windows[i].push_back(neighbour);
        listed.push_back(item_value_or_name(arbor, neighbour));
      }
    }
    values.push_back(Value::list(std::move(listed)));
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].set_members(std::move(windows[i]));
    items[i].set_value(std::move(values[i]));
  }
  return items;
}

}  // namespace druvo
