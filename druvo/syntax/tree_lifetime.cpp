// Copying and destroying the five nesting node types without recursion.
//
// Destroying: a node moves its sub-nodes out into a work list and each one taken from the list
// does the same before it dies, so a destructor only ever meets nodes whose sub-nodes are gone.
//
// Copying: the outermost copy constructor on a thread opens a queue. While it is open, every
// nested copy of a nesting node (made by the member-wise copy of its parent) leaves a cheap
// placeholder and queues "fill me from that source" instead of copying its own sub-nodes. The
// outermost copy then fills queued nodes until none are left. A placeholder is filled where it
// stands: its variant is rebuilt in place, so the nodes it queues in turn sit at their final
// addresses (inside its storage, a box or a vector buffer that later moves do not relocate).

#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/syntax/tree_children.hpp"

namespace druvo {

namespace {

using Detached = std::variant<Query, Step, Stage, Cond, Expr>;

template <class Node>
bool has_children(Node& node) {
  bool any = false;
  tree::for_each_child(node, [&any](auto&) { any = true; });
  return any;
}

template <class Node>
void dismantle(Node& root) noexcept {
  std::vector<Detached> work;
  // A child without children of its own dies in place with its parent, one level deep; only
  // the others are worth moving out. Moved-from children are skipped the same way.
  auto detach = [&work](auto& child) {
    if (has_children(child)) work.emplace_back(std::move(child));
  };
  tree::for_each_child(root, detach);
  while (!work.empty()) {
    Detached node = std::move(work.back());
    work.pop_back();
    std::visit([&](auto& inner) { tree::for_each_child(inner, detach); }, node);
  }
}

struct CopyTask {
  void* target;
  const void* source;
  void (*fill)(void* target, const void* source);
};

thread_local std::vector<CopyTask>* open_copy_queue = nullptr;

class CopyQueueScope {
 public:
  explicit CopyQueueScope(std::vector<CopyTask>& queue) { open_copy_queue = &queue; }
  CopyQueueScope(const CopyQueueScope&) = delete;
  CopyQueueScope& operator=(const CopyQueueScope&) = delete;
  ~CopyQueueScope() { open_copy_queue = nullptr; }
};

template <class Variant>
void rebuild_variant(Variant& target, const Variant& source) {
  std::destroy_at(&target);
  try {
    std::construct_at(&target, source);
  } catch (...) {
    // Leave a valid (default) node behind for the destructor; the queue is abandoned.
    std::construct_at(&target);
    throw;
  }
}

template <class Node>
void fill_node(void* target, const void* source) {
  auto& to = *static_cast<Node*>(target);
  const auto& from = *static_cast<const Node*>(source);
  if constexpr (std::is_same_v<Node, Query>) {
    // Each vector is built apart and moved in: a move keeps its buffer, and with it the
    // addresses of the placeholders queued inside.
    to.correlations = std::vector<Query>(from.correlations);
    to.branches = std::vector<Branch>(from.branches);
    to.pipeline = std::vector<Stage>(from.pipeline);
    to.outer = from.outer;
  } else {
    rebuild_variant(to.v, from.v);
  }
}

template <class Node>
void copy_node(Node& target, const Node& source) {
  if (open_copy_queue != nullptr) {
    open_copy_queue->push_back({&target, &source, &fill_node<Node>});
    return;
  }
  std::vector<CopyTask> queue;
  try {
    CopyQueueScope scope(queue);
    fill_node<Node>(&target, &source);
    while (!queue.empty()) {
      CopyTask task = queue.back();
      queue.pop_back();
      task.fill(task.target, task.source);
    }
  } catch (...) {
    // The queue is dropped unread: its targets may be gone. What was filled so far is a valid
    // tree, but a throwing constructor destroys its members without the destructor's stack,
    // so it is taken apart here first.
    dismantle(target);
    throw;
  }
}

}  // namespace

Query::Query() = default;
Query::Query(const Query& other) {
  copy_node(*this, other);
}
Query::Query(Query&& other) noexcept = default;
Query& Query::operator=(const Query& other) {
  if (this != &other) *this = Query(other);
  return *this;
}
Query& Query::operator=(Query&& other) noexcept = default;
Query::~Query() {
  dismantle(*this);
}

Expr::Expr() : v(Topic{}) {}
Expr::Expr(const Expr& other) : v(Topic{}) {
  copy_node(*this, other);
}
Expr::Expr(Expr&& other) noexcept = default;
Expr& Expr::operator=(const Expr& other) {
  if (this != &other) *this = Expr(other);
  return *this;
}
Expr& Expr::operator=(Expr&& other) noexcept = default;
Expr::~Expr() {
  dismantle(*this);
}

Cond::Cond() : v(Test{}) {}
Cond::Cond(const Cond& other) : v(Test{}) {
  copy_node(*this, other);
}
Cond::Cond(Cond&& other) noexcept = default;
Cond& Cond::operator=(const Cond& other) {
  if (this != &other) *this = Cond(other);
  return *this;
}
Cond& Cond::operator=(Cond&& other) noexcept = default;
Cond::~Cond() {
  dismantle(*this);
}

Step::Step() : v(Mark{}) {}
Step::Step(const Step& other) : v(Mark{}) {
  copy_node(*this, other);
}
Step::Step(Step&& other) noexcept = default;
Step& Step::operator=(const Step& other) {
  if (this != &other) *this = Step(other);
  return *this;
}
Step& Step::operator=(Step&& other) noexcept = default;
Step::~Step() {
  dismantle(*this);
}

Stage::Stage() : v(Push{}) {}
Stage::Stage(const Stage& other) : v(Push{}) {
  copy_node(*this, other);
}
Stage::Stage(Stage&& other) noexcept = default;
Stage& Stage::operator=(const Stage& other) {
  if (this != &other) *this = Stage(other);
  return *this;
}
Stage& Stage::operator=(Stage&& other) noexcept = default;
Stage::~Stage() {
  dismantle(*this);
}

}  // namespace druvo
