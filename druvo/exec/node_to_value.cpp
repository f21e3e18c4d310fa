/*
 * Folds a subtree into one value from the leaves up. Each node with children gets a Frame on a
 * stack; leaf values go straight into the top frame, and a finished frame becomes a single value
 * that is handed to the frame below it. The last frame to finish gives the result.
 */
#include "druvo/exec/node_to_value.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace druvo {
namespace {

// True when every child is named and the name at position i is the decimal text of i.
bool names_are_positions(const std::vector<std::optional<std::string_view>>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Order and spelling both count: "0", "1" pass, while "1", "0" or "00" do not.
    if (!names[i] || *names[i] != std::to_string(i)) return false;
  }
  return true;
}

// A node with children whose values are being gathered.
struct Frame {
  // The children and names are views, so the storage behind them must outlive the frame.
  std::span<const NodeId> children;
  std::vector<std::optional<std::string_view>> names;
  std::vector<Value> values;  // of children[0 .. values.size())

  Frame(const Arbor& arbor, std::span<const NodeId> kids) : children(kids) {
    names.reserve(children.size());
    for (const NodeId child : children) names.push_back(arbor.name(child));
    values.reserve(children.size());
  }

  // Moves the gathered values out, so it may run only once, when every child has its value.
  Value finish() {
    if (names_are_positions(names)) return Value::list(std::move(values));
    Value::Record entries;
    entries.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      entries.push_back(
          RecordEntry{names[i] ? std::string(*names[i]) : std::string(), std::move(values[i])});
    }
    return Value::record(std::move(entries));
  }
};

Value leaf_value(const Arbor& arbor, NodeId node) {
  std::optional<Value> content = arbor.content(node);
  return content ? std::move(*content) : Value::null();
}

}  // namespace

Value node_to_value(const Arbor& arbor, NodeId node) {
  const std::span<const NodeId> top_children = arbor.children(node);
  if (top_children.empty()) return leaf_value(arbor, node);

  std::vector<Frame> stack;
  stack.emplace_back(arbor, top_children);
  for (;;) {
    Frame& frame = stack.back();
    // The number of values doubles as the cursor: with three children and one value, children[1]
    // is next.
    if (frame.values.size() < frame.children.size()) {
      const NodeId child = frame.children[frame.values.size()];
      const std::span<const NodeId> grandchildren = arbor.children(child);
      if (grandchildren.empty()) {
        frame.values.push_back(leaf_value(arbor, child));
      } else {
        // The cursor stays on this child until its own frame finishes and pushes the missing
        // value.
        stack.emplace_back(arbor, grandchildren);  // invalidates `frame`
      }
      continue;
    }
    Value done = frame.finish();
    stack.pop_back();
    if (stack.empty()) return done;
    stack.back().values.push_back(std::move(done));
  }
}

}  // namespace druvo
