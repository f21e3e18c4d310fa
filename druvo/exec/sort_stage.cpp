/*
 * Orders, cuts or filters a pipeline's items by keys worked out beforehand. The keyed stages
 * compute one small record per item, let the chosen stage sort or erase records, and then move the
 * surviving items out by recorded position. The plain sort follows the same pattern with either
 * collated texts or value keys. Since the items stay where they are until that last move, a
 * record's position remains a valid index throughout.
 */
#include "druvo/exec/sort_stage.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "druvo/exec/eval_expr.hpp"
#include "druvo/exec/key_list_index.hpp"
#include "druvo/exec/sort_comparators.hpp"
#include "druvo/stdlib/stage_arguments.hpp"
#include "druvo/stdlib/stage_collator.hpp"
#include "druvo/value/value_order.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {
namespace {

enum class KeyedStage { SortBy, Top, Bottom, MinBy, MaxBy, UniqueBy };

// A name outside this list gives none, which makes sort_stage hand its items back unchanged.
std::optional<KeyedStage> keyed_stage(std::string_view name) {
  if (name == "sort_by") return KeyedStage::SortBy;
  if (name == "top") return KeyedStage::Top;
  if (name == "bottom") return KeyedStage::Bottom;
  if (name == "min_by") return KeyedStage::MinBy;
  if (name == "max_by") return KeyedStage::MaxBy;
  if (name == "unique_by") return KeyedStage::UniqueBy;
  return std::nullopt;
}

// Every key is evaluated once per item, here, before anything is compared. Literal and span
// arguments give no key.
std::vector<KeyedItem> item_keys(const ItemList& items, std::span<const StageArg> key_args,
                                 const StageFrame& frame) {
  const UnitResolver units = frame.env.units();
  std::vector<KeyedItem> keyed(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const PipelineItem& item = items[i];
    KeyedItem& entry = keyed[i];
    entry.position = i;
    // Ordinals are 1-based while positions are 0-based, hence the added one.
    const Scope scope = frame.item_scope(item, static_cast<std::int64_t>(i) + 1);
    for (const StageArg& arg : key_args) {
      const auto* expr = std::get_if<StageArg::Expr>(&arg.v);
      if (expr == nullptr) continue;
      const Value key = eval_single(frame.in(scope), item.node, expr->expr);
      // The flag is kept beside the keys because one null among several is enough to send the item
      // last in sort_by or to drop it from top, bottom, min_by and max_by.
      entry.has_null = entry.has_null || key.is_null();
      entry.keys.push_back(value_sort_key(key, units));
    }
  }
  return keyed;
}

// The items at the positions the records name, in the records' order.
template <class Record>
ItemList take_in_order(ItemList& items, std::span<const Record> order) {
  ItemList out;
  out.reserve(order.size());
  // Moving empties the source slot, so each position may occur only once in the order; the records
  // guarantee this because they are created one per item and only reordered or erased.
  for (const Record& record : order) out.push_back(std::move(items[record.position]));
  return out;
}

// The stable sort of `keyed` by `less`, cut to the first `limit`. A short cut of a long list
// selects with a heap instead of sorting everything; the tie-break on the incoming position
// keeps that equal to the stable sort.
template <class Less>
void sort_and_cut(std::vector<KeyedItem>& keyed, Less less, std::size_t limit) {
  // For 80 items a limit of 10 takes the heap path, while 11 sorts everything and cuts afterwards.
  // The first test keeps the iterator arithmetic within the list.
  if (limit < keyed.size() && limit <= keyed.size() / 8) {
    std::partial_sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(limit),
                      keyed.end(), [&](const KeyedItem& a, const KeyedItem& b) {
                        if (less(a, b)) return true;
                        if (less(b, a)) return false;
                        return a.position < b.position;
                      });
  } else if (keyed.size() > 1) {
    std::stable_sort(keyed.begin(), keyed.end(), less);
  }
  if (limit < keyed.size()) keyed.resize(limit);
}

void drop_null_keys(std::vector<KeyedItem>& keyed) {
  std::erase_if(keyed, [](const KeyedItem& entry) { return entry.has_null; });
}

// Every item whose key list equals the least (or greatest) one, in incoming order.
void keep_extremes(std::vector<KeyedItem>& keyed, bool greatest) {
  drop_null_keys(keyed);
  if (keyed.empty()) return;
  std::size_t best = 0;
  // Strict comparison leaves the earliest of equal lists as best; the erase below then keeps its
  // equals too. Keys 3, 1, 1 with greatest false settle on index 1 and keep the last two records.
  for (std::size_t i = 1; i < keyed.size(); ++i) {
    const std::strong_ordering order = compare_key_lists(keyed[i].keys, keyed[best].keys);
    if (greatest ? order > 0 : order < 0) best = i;
  }
  // Copied, because erase_if shifts records while it runs and a reference into keyed could then
  // show another record's keys.
  const std::vector<SortKey> extreme = keyed[best].keys;
  std::erase_if(
      keyed, [&](const KeyedItem& entry) { return compare_key_lists(entry.keys, extreme) != 0; });
}

// The first item of every distinct key list, in incoming order; null keys take part too.
void keep_first_of_each_key(std::vector<KeyedItem>& keyed) {
  KeyListIndex seen;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    // Read before the keys are moved away; from here on the record is useful only for its
    // position.
    const std::size_t position = keyed[i].position;
    // A position other than the item's own means an equal key list came earlier, so the record is
    // skipped.
    if (seen.find_or_add(std::move(keyed[i].keys), position) != position) continue;
    // The test avoids moving a record onto itself while nothing has been dropped yet.
    if (kept != i) keyed[kept] = std::move(keyed[i]);
    ++kept;
  }
  keyed.resize(kept);
}

}  // namespace

ItemList sort_stage(ItemList items, std::string_view name, const std::vector<StageArg>& args,
                    const StageFrame& frame) {
  const std::optional<KeyedStage> stage = keyed_stage(name);
  if (!stage) return items;

  std::span<const StageArg> key_args(args);
  // Stays zero when top or bottom has no literal count, and the result is then empty.
  std::size_t count = 0;
  if (*stage == KeyedStage::Top || *stage == KeyedStage::Bottom) {
    if (const std::optional<std::int64_t> n = literal_int_argument(args)) {
      // A negative count becomes zero; cast directly, -1 would turn into a huge unsigned limit and
      // keep everything.
      count = *n < 0 ? 0 : static_cast<std::size_t>(*n);
      // The count is not a key, so the keys start after it.
      key_args = key_args.subspan(1);
    }
  }

  std::vector<KeyedItem> keyed = item_keys(items, key_args, frame);
  switch (*stage) {
    case KeyedStage::SortBy:
      // The limit equals the size, so nothing is cut.
      sort_and_cut(keyed, compare_keys_nulls_last, keyed.size());
      break;
    case KeyedStage::Top:
      // Nulls go before the cut, so they never use up places: top 2 of 5, null, 3 gives 5 and 3.
      drop_null_keys(keyed);
      sort_and_cut(keyed, compare_keys_descending, count);
      break;
    case KeyedStage::Bottom:
      drop_null_keys(keyed);
      sort_and_cut(keyed, compare_keys_ascending, count);
      break;
    case KeyedStage::MinBy:
      keep_extremes(keyed, false);
      break;
    case KeyedStage::MaxBy:
      keep_extremes(keyed, true);
      break;
    case KeyedStage::UniqueBy:
      keep_first_of_each_key(keyed);
      break;
  }
  return take_in_order<KeyedItem>(items, keyed);
}

ItemList sort_by_value(ItemList items, const std::vector<StageArg>& args, EvalEnv& env) {
  // Returns early, before a collator or any key is built, as one item is already in order.
  if (items.size() < 2) return items;
  if (const std::optional<ordinel::Collator> collator = stage_collator(args)) {
    struct Text {
      std::string text;
      std::size_t position;
    };
    std::vector<Text> texts;
    texts.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      // An item without a value is sorted as an empty text, which keeps the record count equal to
      // the item count.
      texts.push_back({items[i].value() ? display_value(*items[i].value()) : std::string(), i});
    }
    std::stable_sort(texts.begin(), texts.end(), [&](const Text& a, const Text& b) {
      return compare_by_collated_text(*collator, a.text, b.text);
    });
    return take_in_order<Text>(items, texts);
  }
  struct Key {
    SortKey key;
    std::size_t position;
  };
  const UnitResolver units = env.units();
  std::vector<Key> keys;
  keys.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    // A default key stands in for a missing value, so every item still has a record and none is
    // lost in the final move.
    keys.push_back({items[i].value() ? value_sort_key(*items[i].value(), units) : SortKey{}, i});
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return compare_by_value_order(a.key, b.key); });
  return take_in_order<Key>(items, keys);
}

}  // namespace druvo
