/*
 * Copies a syntax tree into a reflection arbor, where each reflected part becomes a node with a
 * kind, properties and children. The entry points wrap the top of the tree in an Element and hand
 * it to a Reflector, whose run() works through a stack of tasks. A task is an element and the node
 * to hang it under; its build() overload collects the properties, adds the node and queues the
 * parts below it with the new node as parent. Some parts add no node and pass their own parent on.
 */
#include "druvo/reflect/reflect_syntax.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <variant>

#include "druvo/syntax/kind_names.hpp"
#include "druvo/syntax/tree_children.hpp"

namespace druvo {
namespace {

// The records between the nesting node types that get a node of their own.
struct QueryElement {
  // Points into the caller's tree, as the other elements do, so the tree must stay unchanged until
  // run() returns.
  const Query* query;
  // Becomes the "role" property when present. Queries reached through later_children carry none.
  std::optional<std::string_view> role;
};
struct BranchElement {
  const Branch* branch;
};
struct PipelineElement {
  const std::vector<Stage>* stages;
};
struct AltElement {
  const std::vector<Step>* steps;
};
struct TraitElement {
  const TraitClause* clause;
};
struct ArmElement {
  const MatchArm* arm;
};
// A literal run of an interpolated text.
struct TextRunElement {
  const std::string* text;
};

using Element = std::variant<QueryElement, BranchElement, PipelineElement, AltElement, TraitElement,
                             ArmElement, TextRunElement, const Stage*, const Step*, const Expr*,
                             const Cond*, const Predicate*, const Projection*, const StageArg*>;

void add_property(ReflectionProperties& properties, std::string_view name, Value value) {
  properties.push_back(ReflectionProperty{std::string(name), std::move(value)});
}

void add_text(ReflectionProperties& properties, std::string_view name, std::string_view text) {
  add_property(properties, name, Value::text(std::string(text)));
}

// Flags are written when set and left out otherwise, so their absence means false. The "leaf"
// property of a hop differs: it is written with either value.
void add_flag(ReflectionProperties& properties, std::string_view name) {
  add_property(properties, name, Value::boolean(true));
}

// Counts of the tree are unsigned; those beyond the signed range are held at its top.
Value count_value(std::uint64_t count) {
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // A count of 3 stays 3, and the largest unsigned value becomes 9223372036854775807 instead of
  // turning negative in the cast.
  return Value::integer(static_cast<std::int64_t>(std::min(count, kMost)));
}

// An open end leaves its property out, so a range with only a lower bound of 2 gets "from" and no
// "to". A bound of 0 is present and is written.
void add_bounds(ReflectionProperties& properties, std::optional<std::int64_t> from,
                std::optional<std::int64_t> to) {
  if (from) add_property(properties, "from", Value::integer(*from));
  if (to) add_property(properties, "to", Value::integer(*to));
}

// The type name stands beside the value as text, so a query can select literals by type.
void add_literal(ReflectionProperties& properties, const Value& value) {
  add_property(properties, "value", value);
  add_text(properties, "type", value.type_name());
}

// The axes whose text is written together with the hop's reach; for the others the reach is not
// shown.
bool takes_reach(Axis axis) {
  return axis == Axis::Descendant || axis == Axis::Ancestor || axis == Axis::FollowingSiblings ||
         axis == Axis::PrecedingSiblings;
}

// The axes for which a hop's property and hint are reflected.
bool is_resolution(Axis axis) {
  return axis == Axis::Resolve || axis == Axis::ReverseResolve;
}

// Builds from an explicit stack. Each element, when its turn comes, adds its node and queues
// its sub-elements in source order; the queued run is then reversed, so that they come off the
// stack in source order and each one's subtree is finished before the next begins.
class Reflector {
 public:
  explicit Reflector(ReflectionArbor& arbor) : arbor_(arbor) {}

  // Returns when the subtree of the element is complete. The first node added is that of the
  // element itself, or of the expression inside it when the element has no node;
  // build_expansion_arbor relies on this to find an expression's top node.
  void run(Element element, NodeId parent) {
    stack_.push_back(Task{element, parent});
    while (!stack_.empty()) {
      // Taken as a copy, because build() pushes to the same vector and may move its storage.
      const Task task = stack_.back();
      stack_.pop_back();
      const std::size_t mark = stack_.size();
      std::visit([&](const auto& e) { build(e, task.parent); }, task.element);
      // Only the tasks queued by this build() are turned around. With X waiting and A, B queued,
      // the stack goes from X, A, B to X, B, A, so A and all below it come before B, and X waits
      // for both.
      std::reverse(stack_.begin() + static_cast<std::ptrdiff_t>(mark), stack_.end());
    }
  }

 private:
  struct Task {
    Element element;
    NodeId parent;
  };

  // The properties must be complete by now, as they are moved into the arbor; the id returned is
  // the parent for whatever is queued next.
  NodeId add(std::string_view kind, ReflectionProperties properties, NodeId parent) {
    return arbor_.add_node(std::string(kind), std::move(properties), parent);
  }

  // Adds nothing to the arbor yet. The order of these calls within one build() becomes the order
  // of the children.
  void later(Element element, NodeId parent) { stack_.push_back(Task{element, parent}); }
  template <class T>
  void later_box(const Box<T>& box, NodeId parent) {
    // An empty box, such as a match without a fallback, adds no child.
    if (box) later(box.get(), parent);
  }
  void later_steps(const std::vector<Step>& steps, NodeId parent) {
    for (const Step& step : steps) later(&step, parent);
  }
  void later_predicates(const std::vector<Predicate>& predicates, NodeId parent) {
    for (const Predicate& predicate : predicates) later(&predicate, parent);
  }
  void later_projection(const std::optional<Projection>& projection, NodeId parent) {
    if (projection) later(&*projection, parent);
  }
  void later_stage_args(const std::vector<StageArg>& args, NodeId parent) {
    for (const StageArg& arg : args) {
      if (const auto* expr = std::get_if<StageArg::Expr>(&arg.v)) {
        later(&expr->expr, parent);  // no node of its own
      } else {
        later(&arg, parent);
      }
    }
  }
  // The sub-nodes of a node whose children have no nodes of their own in between, as
  // tree_children lists them.
  template <class Node>
  void later_children(const Node& parent_node, NodeId node) {
    tree::for_each_child(parent_node, [&](const auto& child) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(child)>, Query>) {
        // Queries travel as QueryElement, the form the variant holds for them, here without a
        // role.
        later(QueryElement{&child, std::nullopt}, node);
      } else {
        later(&child, node);
      }
    });
  }
  // Shared by branches and path expressions, so that both list their steps first and the
  // projection last.
  void later_branch_body(const Branch& branch, NodeId node) {
    later_steps(branch.steps, node);
    later_projection(branch.projection, node);
  }

  // Children come as joined queries, then branches, then the pipeline. The "correlation" role
  // tells a joined query apart, since its node kind is "query" as well.
  void build(const QueryElement& element, NodeId parent) {
    const Query& query = *element.query;
    ReflectionProperties properties;
    if (element.role) add_text(properties, "role", *element.role);
    if (query.outer) add_flag(properties, "outer");
    const NodeId node = add("query", std::move(properties), parent);
    for (const Query& joined : query.correlations) {
      later(QueryElement{&joined, std::string_view("correlation")}, node);
    }
    for (const Branch& branch : query.branches) later(BranchElement{&branch}, node);
    // An empty pipeline gets no node, so the presence of a "pipeline" child means there is at
    // least one stage.
    if (!query.pipeline.empty()) later(PipelineElement{&query.pipeline}, node);
  }

  void build(const BranchElement& element, NodeId parent) {
    const NodeId node = add("branch", branch_start_properties(element.branch->anchor), parent);
    later_branch_body(*element.branch, node);
  }

  void build(const PipelineElement& element, NodeId parent) {
    const NodeId node = add("pipeline", {}, parent);
    for (const Stage& stage : *element.stages) later(&stage, node);
  }

  // One node per alternative of a group keeps the alternatives apart; without it their steps would
  // run together under the group.
  void build(const AltElement& element, NodeId parent) {
    const NodeId node = add("alt", {}, parent);
    later_steps(*element.steps, node);
  }

  // The literals of a clause become one list property rather than child nodes: a clause with "x"
  // and "y" gives one "trait" node whose "alts" holds both texts. Several clauses on a hop give
  // several nodes.
  void build(const TraitElement& element, NodeId parent) {
    Value::List alts;
    for (const std::string& literal : element.clause->literals)
      alts.push_back(Value::text(literal));
    ReflectionProperties properties;
    add_property(properties, "alts", Value::list(std::move(alts)));
    add("trait", std::move(properties), parent);
  }

  // The two children have no names to tell them apart, so their order matters: first the pattern,
  // then the result.
  void build(const ArmElement& element, NodeId parent) {
    ReflectionProperties properties;
    if (element.arm->regex) add_flag(properties, "regex");
    const NodeId node = add("when", std::move(properties), parent);
    later(&element.arm->pattern, node);
    later(&element.arm->result, node);
  }

  // Has the same kind and properties as a literal stage argument, so the fixed text in an
  // interpolation is found by the same query.
  void build(const TextRunElement& element, NodeId parent) {
    ReflectionProperties properties;
    add_literal(properties, Value::text(*element.text));
    add("literal", std::move(properties), parent);
  }

  // Visits the stage twice, because the properties must be known before the node is added and the
  // children need the node's id.
  void build(const Stage* stage, NodeId parent) {
    ReflectionProperties properties;
    auto named = [&](const std::optional<std::string>& name) {
      if (name) add_text(properties, "name", *name);
    };
    std::visit(
        [&](const auto& alt) {
          using A = std::decay_t<decltype(alt)>;
          if constexpr (std::is_same_v<A, Stage::Func> || std::is_same_v<A, Stage::Agg>) {
            add_text(properties, "name", alt.name);
          } else if constexpr (std::is_same_v<A, Stage::Push> ||
                               std::is_same_v<A, Stage::Subcontext> ||
                               std::is_same_v<A, Stage::ExprPush>) {
            // A stage written without a name has no "name" property, rather than an empty one.
            named(alt.name);
          } else if constexpr (std::is_same_v<A, Stage::Recall>) {
            add_text(properties, "ref", recall_ref_text(alt.ref));
          } else if constexpr (std::is_same_v<A, Stage::Spread>) {
            if (alt.outer) add_flag(properties, "outer");
          }
        },
        stage->v);
    const NodeId node = add(stage_kind_name(stage->kind()), std::move(properties), parent);
    std::visit(
        [&](const auto& alt) {
          using A = std::decay_t<decltype(alt)>;
          if constexpr (std::is_same_v<A, Stage::Func> || std::is_same_v<A, Stage::Agg>) {
            later_stage_args(alt.args, node);
          } else if constexpr (std::is_same_v<A, Stage::Select>) {
            later(&alt.predicate, node);
          } else if constexpr (std::is_same_v<A, Stage::Nav>) {
            // The branch gets a node of its own below the stage, unlike the branch of a path
            // expression.
            later(BranchElement{&alt.branch}, node);
          } else {
            // Also taken by kinds that had properties above, such as Push and Recall; what
            // tree_children lists for them is queued here.
            later_children(*stage, node);
          }
        },
        stage->v);
  }

  // The node is added inside each case, after that case has set its properties. A mark has no
  // children, so its case ends there.
  void build(const Step* step, NodeId parent) {
    ReflectionProperties properties;
    switch (step->kind()) {
      case StepKind::Mark: {
        const auto& mark = std::get<Step::Mark>(step->v);
        if (mark.name) add_text(properties, "name", *mark.name);
        add(step_kind_name(*step), std::move(properties), parent);
        return;
      }
      case StepKind::Hop: {
        const auto& hop = std::get<Step::Hop>(step->v);
        // The reach is part of the axis text where the axis takes one, so a hop has no separate
        // "reach" property, while a group does.
        add_text(properties, "axis",
                 takes_reach(hop.axis) ? presented_axis_text(hop.axis, hop.reach)
                                       : std::string(axis_text(hop.axis)));
        add_text(properties, "matcher", matcher_text(hop.matcher));
        add_text(properties, "matcher-kind", matcher_kind_name(hop.matcher.kind()));
        add_property(properties, "leaf", Value::boolean(hop.leaf));
        // For other axes the two properties are left out, even if the hop's fields hold something.
        if (is_resolution(hop.axis)) {
          add_text(properties, "property", hop.property);
          if (hop.hint) add_text(properties, "hint", *hop.hint);
        }
        const NodeId node = add(step_kind_name(*step), std::move(properties), parent);
        // Traits come before predicates among the children; both hang directly under the hop and
        // differ by node kind.
        for (const TraitClause& clause : hop.traits) later(TraitElement{&clause}, node);
        later_predicates(hop.predicates, node);
        return;
      }
      case StepKind::Group: {
        const auto& group = std::get<Step::Group>(step->v);
        add_property(properties, "min", count_value(group.min));
        // Tests that a maximum is present, not that it is above zero, so a maximum of 0 is still
        // written. Without one the property is missing.
        if (group.max) add_property(properties, "max", count_value(*group.max));
        if (group.reach != Reach::None) add_text(properties, "reach", reach_text(group.reach));
        const NodeId node = add(step_kind_name(*step), std::move(properties), parent);
        for (const std::vector<Step>& alt : group.alts) later(AltElement{&alt}, node);
        later_predicates(group.predicates, node);
        return;
      }
      case StepKind::Push: {
        const auto& push = std::get<Step::Push>(step->v);
        if (push.name) add_text(properties, "name", *push.name);
        // The inner call runs first, so the step's node exists before its children are queued
        // under it.
        later_children(*step, add(step_kind_name(*step), std::move(properties), parent));
        return;
      }
    }
  }

  // Works in two visits like the stage overload: first the properties, then the node, then the
  // children. A kind not named in the first visit gets a node without properties.
  void build(const Expr* expr, NodeId parent) {
    ReflectionProperties properties;
    std::visit(
        [&](const auto& alt) {
          using A = std::decay_t<decltype(alt)>;
          if constexpr (std::is_same_v<A, Expr::Path>) {
            // The path's node stands in for its branch: it carries the properties of the anchor,
            // and the steps hang directly below it with no "branch" node between.
            properties = branch_start_properties(alt.branch.anchor);
          } else if constexpr (std::is_same_v<A, Expr::Literal>) {
            add_literal(properties, alt.value);
          } else if constexpr (std::is_same_v<A, Expr::Arith>) {
            add_text(properties, "op", arith_op_text(alt.op));
          } else if constexpr (std::is_same_v<A, Expr::Recall>) {
            add_text(properties, "ref", recall_ref_text(alt.ref));
          } else if constexpr (std::is_same_v<A, Expr::Param>) {
            add_text(properties, "name", alt.name);
          } else if constexpr (std::is_same_v<A, Expr::Capture>) {
            add_property(properties, "group", count_value(alt.group));
          } else if constexpr (std::is_same_v<A, Expr::Context>) {
            // Index 0 counts as given, as the test is for presence.
            if (alt.index) add_property(properties, "index", count_value(*alt.index));
          }
        },
        expr->v);
    const NodeId node = add(expr_kind_name(expr->kind()), std::move(properties), parent);
    std::visit(
        [&](const auto& alt) {
          using A = std::decay_t<decltype(alt)>;
          if constexpr (std::is_same_v<A, Expr::Path>) {
            later_branch_body(alt.branch, node);
          } else if constexpr (std::is_same_v<A, Expr::Edge> || std::is_same_v<A, Expr::Capsae> ||
                               std::is_same_v<A, Expr::Edges>) {
            later_projection(alt.projection, node);
          } else if constexpr (std::is_same_v<A, Expr::Interp>) {
            // Runs and expressions stay in written order: a text, an expression and a text give
            // three children, the outer two of kind "literal".
            for (const InterpSegment& segment : alt.segments) {
              if (const auto* run = std::get_if<InterpSegment::Text>(&segment.v)) {
                later(TextRunElement{&run->text}, node);
              } else {
                later(&std::get<InterpSegment::Expr>(segment.v).expr, node);
              }
            }
          } else if constexpr (std::is_same_v<A, Expr::Match>) {
            // The subject comes first, then a "when" node per arm, and last the fallback if there
            // is one. Since arms have their own kind, a last child that is not a "when" node,
            // after the subject, is the fallback.
            later_box(alt.subject, node);
            for (const MatchArm& arm : alt.arms) later(ArmElement{&arm}, node);
            later_box(alt.otherwise, node);
          } else if constexpr (std::is_same_v<A, Expr::Context>) {
            later_steps(alt.steps, node);
            later_projection(alt.projection, node);
          } else {
            later_children(*expr, node);
          }
        },
        expr->v);
  }

  void build(const Cond* cond, NodeId parent) {
    if (const auto* test = std::get_if<Cond::Test>(&cond->v)) {
      // Takes the test's place among its siblings, because the expression is queued under the
      // test's parent and is the next element to be built.
      later(&test->expr, parent);  // no node of its own
      return;
    }
    ReflectionProperties properties;
    if (const auto* compare = std::get_if<Cond::Compare>(&cond->v)) {
      add_text(properties, "op", cmp_op_text(compare->op));
    }
    // Each kind that gets this far must have a name in cond_kind_name, since the result is
    // dereferenced. Test has already returned.
    later_children(*cond, add(*cond_kind_name(cond->kind()), std::move(properties), parent));
  }

  // All predicates share the node kind "predicate" and are told apart by the "kind" property. An
  // index or range is held in properties alone, while a condition becomes the child.
  void build(const Predicate* predicate, NodeId parent) {
    ReflectionProperties properties;
    add_text(properties, "kind", predicate_kind_name(predicate->kind()));
    if (const auto* index = std::get_if<Predicate::Index>(&predicate->v)) {
      add_property(properties, "value", Value::integer(index->index));
    } else if (const auto* range = std::get_if<Predicate::Range>(&predicate->v)) {
      add_bounds(properties, range->from, range->to);
    }
    const NodeId node = add("predicate", std::move(properties), parent);
    if (const auto* cond = std::get_if<Predicate::Cond>(&predicate->v)) later(&cond->cond, node);
  }

  // Adds a leaf: what a projection selects is held in its properties, and nothing is queued.
  void build(const Projection* projection, NodeId parent) {
    ReflectionProperties properties;
    add_text(properties, "kind", projection_kind_name(projection->kind()));
    std::visit(
        [&](const auto& alt) {
          using A = std::decay_t<decltype(alt)>;
          if constexpr (std::is_same_v<A, Projection::Property>) {
            // Only a property projection can lack a key, and then "key" is left out; the other
            // kinds must have one.
            if (alt.key) add_text(properties, "key", *alt.key);
          } else {
            add_text(properties, "key", alt.key);
          }
        },
        projection->v);
    add("projection", std::move(properties), parent);
  }

  // Literals and spans become leaf nodes of different kinds, so an argument's form can be read
  // from its node.
  void build(const StageArg* arg, NodeId parent) {
    ReflectionProperties properties;
    if (const auto* literal = std::get_if<StageArg::Literal>(&arg->v)) {
      add_literal(properties, literal->value);
      add("literal", std::move(properties), parent);
    } else if (const auto* span = std::get_if<StageArg::Span>(&arg->v)) {
      add_text(properties, "kind", "range");
      add_bounds(properties, span->from, span->to);
      add("span", std::move(properties), parent);
    } else {
      // Follows the same rule as later_stage_args: the expression hangs directly under the parent.
      later(&std::get<StageArg::Expr>(arg->v).expr, parent);
    }
  }

  // Borrowed from the caller, which may already hold other nodes; new ones are added under the
  // given parent.
  ReflectionArbor& arbor_;
  // Holds the work still to do, and is empty again when run() returns.
  std::vector<Task> stack_;
};

}  // namespace

// Gives at most one property, chosen by the kind of anchor; a kind not listed gives an empty list.
// Branches and path expressions both use it, so a start is described alike in both.
ReflectionProperties branch_start_properties(const Anchor& anchor) {
  ReflectionProperties properties;
  std::visit(
      [&](const auto& alt) {
        using A = std::decay_t<decltype(alt)>;
        if constexpr (std::is_same_v<A, Anchor::Root>) {
          add_flag(properties, "anchored");
        } else if constexpr (std::is_same_v<A, Anchor::Mark>) {
          add_text(properties, "mark", alt.name);
        } else if constexpr (std::is_same_v<A, Anchor::MarkIndex>) {
          add_property(properties, "mark-index", count_value(alt.index));
        } else if constexpr (std::is_same_v<A, Anchor::MarkTop>) {
          add_flag(properties, "mark-top");
        } else if constexpr (std::is_same_v<A, Anchor::MarksAll>) {
          add_flag(properties, "marks-all");
        } else if constexpr (std::is_same_v<A, Anchor::MarksName>) {
          add_text(properties, "marks-name", alt.name);
        }
      },
      anchor.v);
  return properties;
}

// The role applies to this top query alone; queries below it get "correlation" or no role.
void reflect_query(ReflectionArbor& arbor, const Query& query, NodeId parent,
                   std::optional<std::string_view> role) {
  Reflector(arbor).run(QueryElement{&query, role}, parent);
}

void reflect_step(ReflectionArbor& arbor, const Step& step, NodeId parent) {
  Reflector(arbor).run(&step, parent);
}

void reflect_expr(ReflectionArbor& arbor, const Expr& expr, NodeId parent) {
  Reflector(arbor).run(&expr, parent);
}

}  // namespace druvo
