#pragma once
// One element of the item list that a run produces and the pipeline stages transform.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "druvo/arbor/arbor.hpp"
#include "druvo/exec/edge.hpp"
#include "druvo/exec/item_allocator.hpp"
#include "druvo/exec/trail.hpp"
#include "druvo/value/value.hpp"

namespace druvo {

// The node bound to each joined query of a run; none for an outer join without a partner.
using Binding = std::optional<NodeId>;
using BindingList = std::vector<Binding>;

// The groups a filter's regular expression captured. Shared and never changed once made, since
// every piece a stage cuts an item into keeps its item's groups, and a group may hold a long text.
using CaptureList = std::shared_ptr<const std::vector<std::string>>;

class PipelineItem;
using ItemList = std::vector<PipelineItem, ItemAllocator<PipelineItem>>;

// The parts of an item that few items have, held apart so that the item stays small.
struct ItemExtras {
  CaptureList captures;  // regular-expression groups of the last filter; none when absent
  BindingList bindings;
  ItemList members;  // what a group or window stage gathered
};

// A walk makes one item per node it reaches, up to a million of them, and most carry only their
// node, lists and edge: the value and the rarely set parts live behind a pointer each and are
// allocated when first set, so such an item is ten words and moves by copying them.
class PipelineItem {
 public:
  PipelineItem() = default;
  explicit PipelineItem(NodeId node) : node(node) {}
  PipelineItem(NodeId node, RecallList recalls, MarkList marks, EdgeList edges)
      : node(node), recalls(std::move(recalls)), marks(std::move(marks)), edges(std::move(edges)) {}
  PipelineItem(const PipelineItem& other)
      : node(other.node), recalls(other.recalls), marks(other.marks), edges(other.edges),
        value_(other.value_ ? std::make_unique<Value>(*other.value_) : nullptr),
        extras_(other.extras_ ? std::make_unique<ItemExtras>(*other.extras_) : nullptr) {}
  PipelineItem(PipelineItem&&) noexcept = default;
  PipelineItem& operator=(const PipelineItem& other) {
    if (this != &other) *this = PipelineItem(other);
    return *this;
  }
  PipelineItem& operator=(PipelineItem&&) noexcept = default;
  ~PipelineItem() = default;

  NodeId node = 0;
  RecallList recalls;
  MarkList marks;
  EdgeList edges;

  // None for a plain node item.
  const Value* value() const { return value_.get(); }
  Value* value() { return value_.get(); }
  void set_value(Value value) {
    if (value_) {
      *value_ = std::move(value);
    } else {
      value_ = std::make_unique<Value>(std::move(value));
    }
  }
  void reset_value() { value_.reset(); }
  // The value moved out, leaving none.
  std::optional<Value> take_value() {
    if (!value_) return std::nullopt;
    std::optional<Value> taken(std::move(*value_));
    value_.reset();
    return taken;
  }

  const CaptureList& captures() const { return extras_ ? extras_->captures : no_extras().captures; }
  void set_captures(CaptureList captures) {
    if (captures || extras_) extras().captures = std::move(captures);
  }

  const BindingList& bindings() const { return extras_ ? extras_->bindings : no_extras().bindings; }
  BindingList& mutable_bindings() { return extras().bindings; }
  void set_bindings(BindingList bindings) {
    if (!bindings.empty() || extras_) extras().bindings = std::move(bindings);
  }

  const ItemList& members() const { return extras_ ? extras_->members : no_extras().members; }
  ItemList& mutable_members() { return extras().members; }
  void set_members(ItemList members) {
    if (!members.empty() || extras_) extras().members = std::move(members);
  }
  void clear_members() {
    if (extras_) extras_->members.clear();
  }

 private:
  ItemExtras& extras() {
    if (!extras_) extras_ = std::make_unique<ItemExtras>();
    return *extras_;
  }
  static const ItemExtras& no_extras() {
    static const ItemExtras none;
    return none;
  }

  std::unique_ptr<Value> value_;
  std::unique_ptr<ItemExtras> extras_;
};

}  // namespace druvo
