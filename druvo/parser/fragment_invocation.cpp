/*
 * Turns a reference into a looked-up definition and produces copies of that definition's body with
 * the parameters replaced. The reference is read and its "!" checked first; its arguments are then
 * bound into a ParamBinding, which goes to the bound_copy overload that fits the body: a query, a
 * list of stages or a list of predicates. The three overloads keep one order: draw the substituted
 * size from the parser's budget, copy the body, substitute in the copy. The stored definition is
 * left as it was, so it can be invoked again with other arguments.
 */
#include "druvo/parser/fragment_invocation.hpp"

#include <utility>

#include "druvo/parser/bind_fragment_args.hpp"
#include "druvo/parser/has_reverse_resolution.hpp"
#include "druvo/parser/parse_fragment_ref.hpp"
#include "druvo/parser/shared_checks.hpp"
#include "druvo/parser/syntax_size.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

std::expected<Invocation, QueryError> read_invocation(Parser& parser) {
  // Taken before the reference is parsed, so that deeply nested arguments run out of budget on the
  // way down, not after they have been read.
  auto budget = KIV_TRY(parser.enter_budget());
  auto ref = KIV_TRY(parse_fragment_ref(parser));
  const Fragment* definition = lookup_fragment(parser.fragments, ref.name);
  // The one null test for the definition: the functions that take an Invocation dereference the
  // pointer without asking again.
  if (definition == nullptr) {
    return fail("unknown fragment '&" + ref.name + "'");
  }
  return Invocation{std::move(budget), std::move(ref), definition};
}

std::expected<void, QueryError> check_invocation_bang(const Invocation& invocation) {
  return check_macro_bang(invocation.name(), invocation.definition->data_aware,
                          invocation.ref.bang);
}

std::expected<Invocation, QueryError> begin_invocation(Parser& parser) {
  auto invocation = read_invocation(parser);
  if (!invocation) return invocation;
  KIV_TRY_VOID(check_invocation_bang(*invocation));
  return invocation;
}

std::expected<ParamBinding, QueryError> bind_invocation(Invocation& invocation) {
  // The arguments are moved out, so an invocation can be bound once; its name, repetition and
  // definition stay readable afterwards.
  return bind_fragment_args(invocation.name(), invocation.definition->params,
                            std::move(invocation.ref.args));
}

std::optional<Quantifier> name_repetition(const FragmentRef& ref) {
  if (!ref.repeat) return std::nullopt;
  return Quantifier{ref.repeat->min, ref.repeat->max};
}

std::expected<void, QueryError> refuse_reverse_resolution(bool inside_predicate,
                                                          std::string_view name,
                                                          const std::vector<Step>& steps) {
  // Outside a predicate the steps are accepted without being searched.
  if (!inside_predicate) return {};
  for (const Step& step : steps) {
    if (has_reverse_resolution(step)) {
      return fail(
          "fragment '&" + std::string(name) +
          "' walks reverse resolution '<--', which is not allowed inside a predicate (it would "
          "scan the whole arbor per node); rewrite as a descending path or an incoming edge "
          "'<-'");
    }
  }
  return {};
}

std::expected<void, QueryError> charge_splice(Parser& parser, const Query& body,
                                              const ParamBinding& binding) {
  return parser.charge_nodes(substituted_size(body, binding));
}

std::expected<void, QueryError> charge_splice(Parser& parser, const std::vector<Stage>& body,
                                              const ParamBinding& binding) {
  // Stage by stage, so that a huge stage is refused before the rest is measured.
  for (const Stage& stage : body) {
    // Units drawn for earlier stages are not given back when a later one fails.
    if (auto charged = parser.charge_nodes(substituted_size(stage, binding)); !charged) {
      return charged;
    }
  }
  return {};
}

std::expected<void, QueryError> charge_splice(Parser& parser, const std::vector<Predicate>& body,
                                              const ParamBinding& binding) {
  for (const Predicate& predicate : body) {
    // One unit stands for the predicate itself, so one that holds no condition still costs
    // something. A condition that measures 4 after substitution makes the predicate draw 5.
    std::size_t size = 1;
    if (const auto* cond = std::get_if<Predicate::Cond>(&predicate.v)) {
      size += substituted_size(cond->cond, binding);
    }
    if (auto charged = parser.charge_nodes(size); !charged) return charged;
  }
  return {};
}

void substitute_predicates(std::vector<Predicate>& predicates, const ParamBinding& binding) {
  for (Predicate& predicate : predicates) {
    if (auto* cond = std::get_if<Predicate::Cond>(&predicate.v)) {
      substitute_params(cond->cond, binding, binding);
    }
  }
}

std::expected<Query, QueryError> bound_copy(Parser& parser, const Query& body,
                                            const ParamBinding& binding) {
  // Must come before the copy: arguments can make the substituted body far larger than the written
  // one, and a refusal here costs no copying.
  KIV_TRY_VOID(charge_splice(parser, body, binding));
  Query copy = body;
  substitute_params(copy, binding, binding);
  return copy;
}

std::expected<std::vector<Stage>, QueryError> bound_copy(Parser& parser,
                                                         const std::vector<Stage>& body,
                                                         const ParamBinding& binding) {
  KIV_TRY_VOID(charge_splice(parser, body, binding));
  std::vector<Stage> copy = body;
  for (Stage& stage : copy) substitute_params(stage, binding, binding);
  return copy;
}

std::expected<std::vector<Predicate>, QueryError> bound_copy(Parser& parser,
                                                             const std::vector<Predicate>& body,
                                                             const ParamBinding& binding) {
  KIV_TRY_VOID(charge_splice(parser, body, binding));
  std::vector<Predicate> copy = body;
  substitute_predicates(copy, binding);
  return copy;
}

}  // namespace druvo
