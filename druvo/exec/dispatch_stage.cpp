/*
 * Runs one pipeline stage over a list of items and returns the list for the next stage.
 * dispatch_stage builds the frame that the stage works in, apply_stage picks the work by stage
 * kind, and the functions behind it change items in place, drop them or fan them out. Aggregates
 * are chosen by a function row's list_work and per-item functions by its reads. An item without a
 * value stands for its node, and whether it then reads as the node's name, its tree or null
 * depends on the stage. map_items re-enters dispatch_stage for its inner stage.
 */
#include "druvo/exec/dispatch_stage.hpp"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>

#include "druvo/exec/branch_start_nodes.hpp"
#include "druvo/exec/eval_expr.hpp"
#include "druvo/exec/eval_step.hpp"
#include "druvo/exec/group_stages.hpp"
#include "druvo/exec/node_property.hpp"
#include "druvo/exec/node_to_value.hpp"
#include "druvo/exec/output_stages.hpp"
#include "druvo/exec/query_walkers.hpp"
#include "druvo/exec/recall_value.hpp"
#include "druvo/exec/run_evaluation.hpp"
#include "druvo/exec/sort_stage.hpp"
#include "druvo/exec/test_condition.hpp"
#include "druvo/exec/walk_path.hpp"
#include "druvo/stdlib/aggregate.hpp"
#include "druvo/stdlib/function_registry.hpp"
#include "druvo/value/value_text.hpp"

namespace druvo {
namespace {

// Runs `change(item, scope)` on every item in place, each with its scope.
template <class Change>
ItemList for_each_item(ItemList items, const StageFrame& frame, Change&& change) {
  std::int64_t ordinal = 0;
  for (PipelineItem& item : items) {
    // The ordinal is raised before use, so the first item has ordinal 1.
    Scope scope = frame.item_scope(item, ++ordinal);
    change(item, scope);
  }
  return items;
}

// One copy of the item per value, each with that value and no members; none for no values.
// The item's own value and members are dropped before any copy is made, so a text cut into n
// pieces costs the pieces, not n copies of the text; the last piece takes the item itself.
// Every piece past the first is drawn from the budget.
void fan_out(EvalEnv& env, PipelineItem item, std::vector<Value> values, ItemList& out) {
  item.clear_members();
  item.reset_value();
  // The size test comes first because size() - 1 would wrap for an empty list. When the charge is
  // refused nothing is appended, so the item disappears from the output.
  if (values.size() > 1 && !env.charge(values.size() - 1)) return;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The item is the template for every copy and may be moved from only in the last round.
    PipelineItem copy = i + 1 < values.size() ? item : std::move(item);
    copy.set_value(std::move(values[i]));
    out.push_back(std::move(copy));
  }
}

// Turns a 1-based, possibly negative position or range into the half-open, 0-based span from start
// to end. With 5 items, index -2 gives start 3 and end 4, the fourth item. The range 2 to -2 gives
// start 1 and end 5 - 2 + 1 = 4, items two to four.
ItemList select_position(ItemList items, const Predicate& predicate) {
  auto n = static_cast<std::int64_t>(items.size());
  std::int64_t start = 0;
  std::int64_t end = 0;
  if (const auto* index = std::get_if<Predicate::Index>(&predicate.v)) {
    std::int64_t i = index->index;
    if (i >= 1 && i <= n)
      start = i - 1;
    else if (i <= -1 && i >= -n)
      start = n + i;
    else
      return {};
    end = start + 1;
  } else {
    const auto& range = std::get<Predicate::Range>(predicate.v);
    if (range.from && *range.from >= 1) start = *range.from - 1;
    // A range reaching past the front is clamped, so -9 over 5 items starts at the first one,
    // whereas the single index -9 selects nothing.
    if (range.from && *range.from < 0) start = std::max<std::int64_t>(n + *range.from, 0);
    end = n;
    if (range.to && *range.to == 0) end = 0;
    if (range.to && *range.to >= 1) end = std::min(*range.to, n);
    if (range.to && *range.to < 0) end = std::max<std::int64_t>(n + *range.to + 1, 0);
    // A start beyond the list is pulled back to n, where it meets or passes end, and the result is
    // empty.
    start = std::min(start, n);
  }
  if (start >= end) return {};
  // The tail goes first: erasing the front would shift the items and make end point at the wrong
  // place.
  items.erase(items.begin() + end, items.end());
  items.erase(items.begin(), items.begin() + start);
  return items;
}

// Tests each item and closes the gaps in place, keeping the order. Ordinals count every incoming
// item, not just the kept ones, so the condition sees the position in the list as it entered.
ItemList filter_items(ItemList items, const Cond& condition, const StageFrame& frame) {
  std::size_t kept = 0;
  std::int64_t ordinal = 0;
  const Cond* conditions[] = {&condition};
  for (PipelineItem& item : items) {
    Scope scope = frame.item_scope(item, ++ordinal);
    bool holds = false;
    if (item.bindings().empty()) {
      // An item without bindings gets a new list for its own test, dropped afterwards, so nothing
      // bound for one item reaches the next or stays on the item.
      BindingList bindings;
      holds = test_predicate(frame.in(scope), item.node, conditions, bindings);
    } else {
      holds =
          test_condition(frame.in(scope).bound_by(item.mutable_bindings()), item.node, condition);
    }
    if (!holds) continue;
    // Captures are replaced only when the condition yields some; otherwise the item keeps those it
    // already carried. This must happen before the move below, while item still holds the data.
    if (auto captures = condition_captures(frame.in(scope), condition, item.node)) {
      item.set_captures(std::make_shared<const std::vector<std::string>>(std::move(*captures)));
    }
    // Skips moving an item onto itself, which could empty it. With A, B, C and B failing, A stays
    // put, C moves to place 1 and the list is cut to 2.
    if (&items[kept] != &item) items[kept] = std::move(item);
    ++kept;
  }
  items.resize(kept);
  return items;
}

ItemList spread_items(EvalEnv& env, ItemList items, bool outer) {
  ItemList out;
  out.reserve(items.size());
  for (PipelineItem& item : items) {
    Value::List elements;
    // A list gives its elements and any other non-null value gives itself as the only element. A
    // null or absent value gives none, which drops the item unless outer is set.
    if (Value* value = item.value(); value && value->is_list()) {
      elements = std::move(value->as_list());
    } else if (value && !value->is_null()) {
      elements.push_back(std::move(*value));
    }
    // One null element keeps the item in the output. An empty list is treated like a null here.
    if (elements.empty() && outer) elements.emplace_back();
    fan_out(env, std::move(item), std::move(elements), out);
  }
  return out;
}

// Walks the branch from each start node of each item and makes one new item per way found. Steps
// are evaluated in the scope outside the pipeline, not in a scope of the item, and an empty scope
// stands in when there is none.
ItemList navigate(ItemList items, const Branch& branch, const StageFrame& frame) {
  static const Scope no_scope;
  const Scope& walk_scope = frame.outer != nullptr ? *frame.outer : no_scope;
  ItemList out;
  for (const PipelineItem& item : items) {
    for (NodeId start : branch_start_nodes(branch.anchor, item.node, 0, item.marks)) {
      for (WalkState& way :
           walk_path(frame.in(walk_scope), branch.steps, start, item.marks, item.recalls)) {
        PipelineItem& next = out.emplace_back(std::move(way));
        // The walk is handed only the marks and recalls, so captures and bindings have to be
        // copied over here.
        next.set_captures(item.captures());
        next.set_bindings(item.bindings());
        if (branch.projection) {
          next.set_value(node_property(frame.env.arbor(), next.node, *branch.projection));
        }
      }
    }
  }
  // Runs once over the joined output, so repeats reached from different items or start nodes are
  // dropped too.
  dedupe_items(out);
  return out;
}

// Treats each item's value as a small pipeline of its own and runs the inner stage over its
// elements. Only the resulting values come back: marks or recalls that the inner stage adds stay
// on the sub-items and are lost.
ItemList map_items(ItemList items, const Stage& inner, const StageFrame& frame) {
  for (PipelineItem& item : items) {
    Value* value = item.value();
    // A missing value becomes null here; the node's name is not used in its place.
    if (value == nullptr) {
      item.set_value(Value());
      continue;
    }
    if (value->is_null()) continue;
    bool was_list = value->is_list();
    Value::List elements;
    if (was_list) {
      elements = std::move(value->as_list());
    } else {
      elements.push_back(std::move(*value));
    }
    // Every element is drawn from the budget before its sub-item is built, and a refusal empties
    // the whole stage, not just this item.
    if (!frame.env.charge(elements.size())) return {};
    ItemList sub_items;
    sub_items.reserve(elements.size());
    for (Value& element : elements) {
      PipelineItem& sub = sub_items.emplace_back(item.node, item.recalls, item.marks, item.edges);
      sub.set_captures(item.captures());
      sub.set_bindings(item.bindings());
      sub.set_value(std::move(element));
    }
    // Going through dispatch_stage repeats the failure check and takes the capsae copy from the
    // sub-items, so an inner stage sees this value's elements as its list.
    sub_items = dispatch_stage(std::move(sub_items), inner, frame.env, frame.context, frame.outer);
    Value::List results;
    results.reserve(sub_items.size());
    for (PipelineItem& sub : sub_items) results.push_back(sub.take_value().value_or(Value()));
    // A list stays a list whatever its length, while a single value is unwrapped if one result
    // came back. With an inner stage that adds 1, 5 gives 6 and the list holding 5 gives the list
    // holding 6; a single value cut in two gives a list of two.
    if (was_list || results.size() != 1) {
      item.set_value(Value::list(std::move(results)));
    } else {
      item.set_value(std::move(results.front()));
    }
  }
  return items;
}

ItemList apply_key_stage(ItemList items, const FunctionRow& row, std::string_view name,
                         const std::vector<StageArg>& args, const StageFrame& frame) {
  // Every kind other than Group goes to sort_stage, which receives the name to tell the key
  // functions apart.
  if (row.list_work == ListWork::Group) return group_stage(std::move(items), args, frame);
  return sort_stage(std::move(items), name, args, frame);
}

void name_bare_items(ItemList& items, const Arbor& arbor) {
  for (PipelineItem& item : items) {
    // A node without a name gets null, so afterwards every item has a value. The Unique case
    // relies on this when it dereferences the value without a test.
    if (!item.value()) item.set_value(item_value_or_name(arbor, item));
  }
}

[[noreturn]] void unplaced(const FunctionRow& row, std::string_view position) {
  // Reached when a function row has no work for the position it was placed in. It is thrown as a
  // logic error and not recorded in the environment's failure as a function's own error is.
  throw std::logic_error("'" + std::string(row.name) + "' cannot run after " +
                         std::string(position));
}

ItemList aggregate_items(ItemList items, const Stage::Agg& agg, const StageFrame& frame) {
  const FunctionRow& row = resolved_row(agg.row);
  const Arbor& arbor = frame.env.arbor();
  switch (row.list_work) {
    case ListWork::Shift:
      return shift_stage(std::move(items), agg.args, frame);
    case ListWork::Window:
      return window_stage(std::move(items), agg.args, frame);
    case ListWork::Ungroup:
      return ungroup_stage(std::move(items));
    case ListWork::Keyed:
    case ListWork::Group:
      return apply_key_stage(std::move(items), row, agg.name, agg.args, frame);
    case ListWork::First:
      name_bare_items(items, arbor);
      if (items.size() > 1) items.resize(1);
      return items;
    case ListWork::Last:
      name_bare_items(items, arbor);
      if (items.size() > 1) items.erase(items.begin(), items.end() - 1);
      return items;
    case ListWork::Unique: {
      name_bare_items(items, arbor);
      std::vector<std::string> seen;
      std::erase_if(items, [&](const PipelineItem& item) {
        // Items are the same when their display texts are equal, and the first of them stays. Each
        // one is compared with all texts seen so far, so the cost grows with the square of the
        // distinct values.
        std::string text = display_value(*item.value());
        if (std::find(seen.begin(), seen.end(), text) != seen.end()) return true;
        seen.push_back(std::move(text));
        return false;
      });
      return items;
    }
    case ListWork::Reverse:
      name_bare_items(items, arbor);
      std::reverse(items.begin(), items.end());
      return items;
    case ListWork::Sort:
      name_bare_items(items, arbor);
      return sort_by_value(std::move(items), agg.args, frame.env);
    case ListWork::Count: {
      // The number of items is the whole answer: their values are not needed.
      NodeId node = items.empty() ? 0 : items.front().node;
      ItemList out;
      // An empty list still answers, with one item on node 0 holding 0.
      out.emplace_back(node).set_value(Value::integer(static_cast<std::int64_t>(items.size())));
      return out;
    }
    case ListWork::Values: {
      NodeId node = items.empty() ? 0 : items.front().node;
      std::vector<Value> values;
      values.reserve(items.size());
      for (const PipelineItem& item : items) values.push_back(item_value_or_name(arbor, item));
      ItemList out;
      // All results sit on the node of the first item, in new items that carry none of the old
      // marks, recalls or captures.
      for (Value& result : row.per_list(agg.args, std::move(values), frame.env.units())) {
        out.emplace_back(node).set_value(std::move(result));
      }
      return out;
    }
    case ListWork::None:
      break;
  }
  unplaced(row, "'@|'");
}

ItemList function_items(ItemList items, const Stage::Func& func, const StageFrame& frame) {
  const FunctionRow& row = resolved_row(func.row);
  const Arbor& arbor = frame.env.arbor();
  switch (row.reads) {
    case ItemReading::Command:
      return sh_stage(std::move(items), func.args, frame);
    case ItemReading::Members:
      for (PipelineItem& item : items) {
        // Items without members pass through with their value unchanged.
        if (item.members().empty()) continue;
        ItemList& members = item.mutable_members();
        // The member list is moved through the stage and put back, and the value is then rebuilt
        // from it so that both show the same order.
        members = apply_key_stage(std::move(members), row, func.name, func.args, frame);
        Value::List values;
        values.reserve(members.size());
        for (const PipelineItem& member : members) {
          values.push_back(item_value_or_name(arbor, member));
        }
        item.set_value(Value::list(std::move(values)));
      }
      return items;
    case ItemReading::ListOrName:
      for (PipelineItem& item : items) {
        std::vector<Value> inputs;
        if (Value* value = item.value(); value && value->is_list()) {
          inputs = std::move(value->as_list());
        } else {
          inputs.push_back(item_value_or_name(arbor, item));
        }
        std::vector<Value> results = row.per_list(func.args, std::move(inputs), frame.env.units());
        // A single result is stored bare; none or several are stored as a list, so no results give
        // an empty list and the item stays.
        item.set_value(results.size() == 1 ? std::move(results.front())
                                           : Value::list(std::move(results)));
        // The old members no longer match the new value.
        item.clear_members();
      }
      return items;
    case ItemReading::Node:
      return xml_stage(std::move(items), arbor);
    case ItemReading::Fields:
      return for_each_item(std::move(items), frame, [&](PipelineItem& item, const Scope& scope) {
        Value::Record entries;
        for (auto& [field, value] : eval_record_fields(frame.in(scope), func.args, item.node)) {
          entries.push_back(RecordEntry{std::move(field), std::move(value)});
        }
        item.set_value(Value::record(std::move(entries)));
      });
    case ItemReading::ValueOrTree:
      for (PipelineItem& item : items) {
        // Only an absent value makes the node's tree the input; a value that is null is written as
        // null.
        std::string json = item.value() ? value_to_json(*item.value())
                                        : value_to_json(node_to_value(arbor, item.node));
        item.set_value(Value::text(std::move(json)));
      }
      return items;
    case ItemReading::Value:
    case ItemReading::Display: {
      ItemList out;
      out.reserve(items.size());
      static const Value null_value;
      for (PipelineItem& item : items) {
        // An absent value is read as null, not as the node's name. The results are complete before
        // fan_out takes the item, because the call reads the value in place.
        FunctionResult results = apply_item_function(
            row, func.args, item.value() ? *item.value() : null_value, frame.env.units());
        if (!results) {
          // One failing item ends the stage: the error is recorded, output already built is
          // dropped, and dispatch_stage returns empty lists from then on.
          frame.env.failure().fail(std::move(results.error()));
          return {};
        }
        // Each result becomes an item of its own, so a function that returns none removes the
        // item.
        fan_out(frame.env, std::move(item), std::move(*results), out);
      }
      return out;
    }
    case ItemReading::None:
      break;
  }
  unplaced(row, "'|'");
}

ItemList apply_stage(ItemList items, const Stage& stage, const StageFrame& frame) {
  EvalEnv& env = frame.env;
  switch (stage.kind()) {
    case StageKind::Push: {
      const auto& name = std::get<Stage::Push>(stage.v).name;
      for (PipelineItem& item : items) {
        // What is pushed depends on the item: a value is saved as a recall, while a bare node
        // leaves a mark that later anchors can start from.
        if (item.value()) {
          item.recalls.push_back(Recall::make(name, *item.value()));
        } else {
          item.marks.push_back(Mark{name, item.node});
        }
      }
      return items;
    }
    case StageKind::Subcontext: {
      const auto& sub = std::get<Stage::Subcontext>(stage.v);
      return for_each_item(std::move(items), frame, [&](PipelineItem& item, const Scope& scope) {
        Value value = query_value(frame.in(scope), sub.query, item.node);
        // The recall is made before the value is moved into the item, which would leave nothing to
        // save. ExprPush keeps the same order.
        item.recalls.push_back(Recall::make(sub.name, value));
        item.set_value(std::move(value));
      });
    }
    case StageKind::Expr: {
      const Expr& expr = std::get<Stage::Expr>(stage.v).expr;
      return for_each_item(std::move(items), frame, [&](PipelineItem& item, const Scope& scope) {
        item.set_value(eval_single(frame.in(scope), item.node, expr));
      });
    }
    case StageKind::ExprPush: {
      const auto& push = std::get<Stage::ExprPush>(stage.v);
      return for_each_item(std::move(items), frame, [&](PipelineItem& item, const Scope& scope) {
        Value value = eval_single(frame.in(scope), item.node, push.expr);
        item.recalls.push_back(Recall::make(push.name, value));
        item.set_value(std::move(value));
      });
    }
    case StageKind::Agg:
      return aggregate_items(std::move(items), std::get<Stage::Agg>(stage.v), frame);
    case StageKind::Select: {
      const Predicate& predicate = std::get<Stage::Select>(stage.v).predicate;
      // A selection by condition is the same work as a Filter stage; only positions and ranges go
      // to select_position.
      if (const auto* cond = std::get_if<Predicate::Cond>(&predicate.v)) {
        return filter_items(std::move(items), cond->cond, frame);
      }
      return select_position(std::move(items), predicate);
    }
    case StageKind::Filter:
      return filter_items(std::move(items), std::get<Stage::Filter>(stage.v).cond, frame);
    case StageKind::Recall: {
      const RecallRef& ref = std::get<Stage::Recall>(stage.v).ref;
      for (PipelineItem& item : items) item.set_value(recall_value(item.recalls, ref));
      return items;
    }
    case StageKind::Spread:
      return spread_items(env, std::move(items), std::get<Stage::Spread>(stage.v).outer);
    case StageKind::Nav:
      return navigate(std::move(items), std::get<Stage::Nav>(stage.v).branch, frame);
    case StageKind::Map:
      return map_items(std::move(items), *std::get<Stage::Map>(stage.v).stage, frame);
    case StageKind::Func:
      return function_items(std::move(items), std::get<Stage::Func>(stage.v), frame);
  }
  return items;
}

}  // namespace

Value item_value_or_name(const Arbor& arbor, const PipelineItem& item) {
  if (item.value()) return *item.value();
  if (auto name = arbor.name(item.node)) return Value::text(std::string(*name));
  return Value();
}

ItemList dispatch_stage(ItemList items, const Stage& stage, EvalEnv& env, EvalContext& context,
                        const Scope* scope) {
  // After a failure every further stage yields an empty list without running, so callers need not
  // test between stages.
  if (env.failed()) return {};
  // The capsae operand sees the list as it entered the stage, so it is copied before any item
  // changes, and only for a stage that uses it.
  std::optional<ItemList> capsa;
  if (env.stage_uses_capsae(stage)) capsa = items;
  // The frame points at the local copy, which lives until apply_stage returns, so nothing may keep
  // the frame beyond that call.
  StageFrame frame{env, context, scope, capsa ? &*capsa : nullptr};
  return apply_stage(std::move(items), stage, frame);
}

}  // namespace druvo
