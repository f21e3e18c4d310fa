/*
 * Turns a reference to a fragment or macro into pipeline stages or into one expression. Both ways
 * in read the invocation, refuse a repetition, check the "!" and then branch on the kind of body;
 * macros go on to the macro expander. Arguments are bound before a body is copied, and it is the
 * copy that is moved into the result, so the definition stays intact for the next reference.
 * Stages that end up inside an expression, whether spliced or carried by an operand, pass the same
 * test against pushing and navigating.
 */
#include "druvo/parser/pipe_fragment.hpp"

#include <iterator>
#include <string>
#include <utility>

#include "druvo/parser/fragment_invocation.hpp"
#include "druvo/parser/invoke_macro.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

std::string amp(std::string_view name) {
  return "'&" + std::string(name) + "'";
}

// The default counts an unlisted stage kind as a plain value transform, so a new kind that pushes
// or navigates must be added here, or both expression checks would let it through.
bool pushes_or_navigates(const Stage& stage) {
  switch (stage.kind()) {
    case StageKind::Push:
    case StageKind::Subcontext:
    case StageKind::ExprPush:
    case StageKind::Nav:
      return true;
    default:
      return false;
  }
}

// The pipe a pipeline fragment's body opens with.
std::string_view own_pipe(const std::vector<Stage>& stages) {
  // The body must hold at least one stage, since front() needs one. Only the first stage decides;
  // an aggregate further down doesn't change the result.
  StageKind first = stages.front().kind();
  return first == StageKind::Agg || first == StageKind::Select ? "@|" : "|";
}

std::expected<void, QueryError> splice_pipeline(Parser& parser, Invocation& invocation,
                                                std::string_view pipe, std::vector<Stage>& stages) {
  const auto& body = invocation.definition->body.get_if<FragmentBody::Pipeline>()->stages;
  // The comparison comes before binding, so a wrong pipe is reported ahead of a binding error and
  // leaves the stages untouched.
  if (std::string_view own = own_pipe(body); own != pipe) {
    return fail("fragment " + amp(invocation.name()) + " begins with '" + std::string(own) +
                "' but was invoked with '" + std::string(pipe) + "'");
  }
  auto binding = KIV_TRY(bind_invocation(invocation));
  auto bound = KIV_TRY(bound_copy(parser, body, binding));
  stages.insert(stages.end(), std::make_move_iterator(bound.begin()),
                std::make_move_iterator(bound.end()));
  return {};
}

std::expected<void, QueryError> splice_filters(Parser& parser, Invocation& invocation,
                                               std::string_view pipe, std::vector<Stage>& stages) {
  const std::string& name = invocation.name();
  if (pipe == "@|") {
    return fail("'@|' aggregates the whole context; the predicate fragment " + amp(name) +
                " filters per capsa \u2014 invoke it with '|'");
  }
  auto binding = KIV_TRY(bind_invocation(invocation));
  const auto& body = invocation.definition->body.get_if<FragmentBody::Predicates>()->predicates;
  // Positional predicates are refused before a stage is appended, so the std::get below meets
  // conditions only and this failure leaves no half-spliced filters.
  for (const Predicate& predicate : body) {
    if (predicate.kind() != PredicateKind::Cond) {
      return fail("the predicate fragment " + amp(name) +
                  " holds a positional predicate; select positionally with '@| "
                  "[n]'");
    }
  }
  auto bound = KIV_TRY(bound_copy(parser, body, binding));
  // Each condition becomes its own stage in written order: a body of a, then b, appends Filter a
  // followed by Filter b.
  for (Predicate& predicate : bound) {
    stages.emplace_back(Stage::Filter{std::move(std::get<Predicate::Cond>(predicate.v).cond)});
  }
  return {};
}

// The conditions of a predicate fragment, joined by "and" from the left, used as a value.
std::expected<Expr, QueryError> conjunction_operand(Parser& parser, Invocation& invocation) {
  auto binding = KIV_TRY(bind_invocation(invocation));
  const auto& body = invocation.definition->body.get_if<FragmentBody::Predicates>()->predicates;
  for (const Predicate& predicate : body) {
    if (predicate.kind() != PredicateKind::Cond) {
      return fail("the predicate fragment " + amp(invocation.name()) +
                  " holds a positional predicate; a condition operand needs an "
                  "expression");
    }
  }
  auto bound = KIV_TRY(bound_copy(parser, body, binding));
  // Conditions a, b, c grow as a, then And{a, b}, then And{And{a, b}, c}. The optional is empty
  // only before the first condition, so the body needs at least one predicate for the dereference
  // in the return.
  std::optional<Cond> combined;
  for (Predicate& predicate : bound) {
    Cond cond = std::move(std::get<Predicate::Cond>(predicate.v).cond);
    if (combined) {
      combined = Cond(Cond::And{std::move(*combined), std::move(cond)});
    } else {
      combined = std::move(cond);
    }
  }
  return Expr::Parens{std::move(*combined)};
}

}  // namespace

std::expected<void, QueryError> invoke_fragment_in_pipe(Parser& parser, std::string_view pipe,
                                                        std::vector<Stage>& stages) {
  auto invocation = KIV_TRY(read_invocation(parser));
  // The refusal comes before the kind is looked at, so it holds for macros as well as for
  // fragments.
  if (invocation.ref.repeat) {
    return fail("a quantifier doesn't ride the pipe; quantify " + amp(invocation.name()) +
                " at path position");
  }
  if (auto bang = check_invocation_bang(invocation); !bang) return bang;
  switch (invocation.kind()) {
    case FragmentBodyKind::Query:
      return fail(amp(invocation.name()) + " is a query fragment; invoke it at path position");
    case FragmentBodyKind::Pipeline:
      return splice_pipeline(parser, invocation, pipe, stages);
    case FragmentBodyKind::Predicates:
      return splice_filters(parser, invocation, pipe, stages);
    case FragmentBodyKind::Macro:
      break;
  }
  return expand_macro_in_pipe(parser, invocation, pipe, stages);
}

std::expected<void, QueryError> check_expression_pipe_splice(Parser& parser, std::string_view pipe,
                                                             std::vector<Stage>& stages) {
  // Stages from this index on came from the splice; earlier ones are not judged here. The loop
  // runs after expansion, so it also sees what a macro produced. On a refusal the new stages stay
  // in the vector, so it must not be used after an error.
  std::size_t before = stages.size();
  if (auto spliced = invoke_fragment_in_pipe(parser, pipe, stages); !spliced) return spliced;
  for (std::size_t i = before; i < stages.size(); ++i) {
    if (pushes_or_navigates(stages[i])) {
      return fail(
          "a fragment spliced inside an expression pipe may not push or navigate (pushes "
          "belong to real capsae; use it as a pipeline stage instead)");
    }
  }
  return {};
}

std::expected<Expr, QueryError> parse_fragment_operand(Parser& parser) {
  auto invocation = KIV_TRY(read_invocation(parser));
  const std::string& name = invocation.name();
  if (invocation.ref.repeat) {
    return fail("a quantifier doesn't ride " + amp(name) +
                " in operand position; put the quantified group inside the "
                "definition");
  }
  KIV_TRY_VOID(check_invocation_bang(invocation));
  switch (invocation.kind()) {
    case FragmentBodyKind::Pipeline:
      return fail(amp(name) + " is a pipeline fragment; invoke it after a pipe");
    case FragmentBodyKind::Predicates:
      return conjunction_operand(parser, invocation);
    case FragmentBodyKind::Query: {
      auto binding = KIV_TRY(bind_invocation(invocation));
      auto body = KIV_TRY(bound_copy(
          parser, invocation.definition->body.get_if<FragmentBody::Query>()->query, binding));
      // A scope depth above zero means the reference sits inside a predicate, where
      // fragment_operand is stricter.
      return fragment_operand(name, parser.scope_depth > 0, std::move(body));
    }
    case FragmentBodyKind::Macro:
      break;
  }
  return expand_macro_operand(parser, invocation);
}

std::expected<Expr, QueryError> fragment_operand(std::string_view name, bool inside_predicate,
                                                 Query body) {
  if (!body.correlations.empty()) {
    return fail("fragment " + amp(name) +
                " carries a correlation; a chain splices at driver position only");
  }
  Branch path;
  if (body.branches.size() == 1) {
    path = std::move(body.branches.front());
  } else {
    // Only the steps of a union's branches go into the group below, so an anchor or a projection
    // would be lost without notice. The single branch above is moved whole and keeps both.
    for (const Branch& branch : body.branches) {
      if (branch.projection || branch.anchor.kind() != AnchorKind::None) {
        return fail("fragment " + amp(name) +
                    " is a projected or anchored union; in operand position a "
                    "union body must be plain navigation from the current node");
      }
    }
    // The group runs exactly once: branches with steps p and q become one path step with the
    // alternatives p and q.
    Step::Group group;
    group.min = 1;
    group.max = 1;
    for (Branch& branch : body.branches) group.alts.push_back(std::move(branch.steps));
    path.steps.emplace_back(std::move(group));
  }
  KIV_TRY_VOID(refuse_reverse_resolution(inside_predicate, name, path.steps));
  Expr expr = Expr::Path{std::move(path)};
  if (body.pipeline.empty()) return expr;
  for (const Stage& stage : body.pipeline) {
    if (pushes_or_navigates(stage)) {
      return fail("fragment " + amp(name) +
                  " carries a pipeline that pushes or navigates; an operand pipe "
                  "transforms a value (pushes belong to real capsae)");
    }
  }
  return Expr::Piped{std::move(expr), std::move(body.pipeline)};
}

}  // namespace druvo
