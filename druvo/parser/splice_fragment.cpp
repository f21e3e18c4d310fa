/*
 * Splices the body of a referenced fragment or macro into the query being parsed, at the head of a
 * branch or in the middle of a path. At a head the body either joins the query whole or is reduced
 * to steps that read_branch then continues; in mid-path only steps and a closing projection can be
 * taken over. Both routes share splice_query_steps, which also reads the quantifier, predicates
 * and reach written after the reference. Predicate fragments add no step and are attached to the
 * last one read. read_branch and this code call each other, so one branch may hold several
 * references.
 */
#include "druvo/parser/splice_fragment.hpp"

#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "druvo/lexer/token_classes.hpp"
#include "druvo/parser/fragment_invocation.hpp"
#include "druvo/parser/invoke_macro.hpp"
#include "druvo/parser/parse_predicate.hpp"
#include "druvo/parser/read_branch.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

namespace {

std::string amp(std::string_view name) {
  return "'&" + std::string(name) + "'";
}

bool any_anchor(const std::vector<Branch>& branches) {
  for (const Branch& branch : branches) {
    if (branch.anchor.kind() != AnchorKind::None) return true;
  }
  return false;
}

bool any_projection(const std::vector<Branch>& branches) {
  for (const Branch& branch : branches) {
    if (branch.projection) return true;
  }
  return false;
}

// Applies the check on single step lists to each branch in turn and returns the first refusal. A
// scope depth above zero tells that check that the reference sits inside a predicate.
std::expected<void, QueryError> refuse_reverse_resolution(const Parser& parser,
                                                          std::string_view name,
                                                          const std::vector<Branch>& branches) {
  for (const Branch& branch : branches) {
    if (auto refused = refuse_reverse_resolution(parser.scope_depth > 0, name, branch.steps);
        !refused) {
      return refused;
    }
  }
  return {};
}

// A repeat sign arrives as a Name token, so its text has to be compared. A quoted "*" is an
// ordinary name, and one that is not glued is not taken as a repeat either.
bool at_glued_repeat(const Parser& parser) {
  const Token* token = parser.current();
  return token != nullptr && token->kind == TokenKind::Name && !token->quoted && token->glued &&
         (token->text == "*" || token->text == "+");
}

// After a union spliced at a branch head: navigation (or a refinement) that makes its
// branches one group continuing the walk.
bool navigation_follows(const Parser& parser) {
  const Token* token = parser.current();
  if (token == nullptr) return false;
  return continues_splice(token->kind) || at_glued_repeat(parser);
}

// After a splice that ends in a projection: what would walk on past it.
bool walks_on(const Parser& parser) {
  const Token* token = parser.current();
  return token != nullptr && druvo::walks_on(token->kind);
}

std::unexpected<QueryError> trailing_trait_selector() {
  return fail(
      "a fragment does not take a trailing trait selector; put the trait inside a definition: "
      "'def &errs: /entry<error> ;'");
}

// "<name>" right after a splice would read as a trait filter on it, which a splice has not.
// "<name> x" is a comparison or a sibling step followed by more and stays for the caller.
bool at_trait_selector(const Parser& parser) {
  // Only looks ahead and consumes nothing. "<error>" at the end of input or before "|" counts as a
  // selector, while "<error> x" does not, because a name or a regex follows the ">".
  if (!parser.at(TokenKind::Lt) || !parser.peek_is(1, TokenKind::Name) ||
      !parser.peek_is(2, TokenKind::Gt)) {
    return false;
  }
  const Token* after = parser.peek(3);
  return after == nullptr || (after->kind != TokenKind::Name && after->kind != TokenKind::Regex);
}

// The whole body joins the query: branches, stages and correlations alike.
std::expected<void, QueryError> splice_whole(Parser& parser, Query body, Query& union_query) {
  // Stages and correlations belong to the query and not to one branch, so appending them beside
  // branches read earlier would make them apply to those as well. Only branches already in
  // union_query are seen by this test.
  bool carries = !body.correlations.empty() || !body.pipeline.empty();
  if (carries && !union_query.branches.empty()) {
    return fail("a fragment carrying a pipeline or a correlation must stand alone, not in a union");
  }
  auto append = [](auto& to, auto& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  };
  append(union_query.branches, body.branches);
  append(union_query.pipeline, body.pipeline);
  append(union_query.correlations, body.correlations);
  // The body has already been appended when these checks run, so after a failure union_query holds
  // a partial result and must be dropped.
  if (parser.at(TokenKind::LBracket)) {
    return fail(
        "a fragment carrying a pipeline, a correlation, or an anchor does not take trailing "
        "predicates; refine it with a pipeline filter: '&name | [cond]'");
  }
  if (!parser.at_end() && starts_projection(parser.current()->kind)) {
    return fail(
        "a fragment carrying a pipeline, a correlation, or an anchor does not take a "
        "trailing projection; project it through the pipe: '&name | ::key'");
  }
  if (parser.at(TokenKind::Lt)) return trailing_trait_selector();
  return {};
}

// The predicates read after a predicate fragment ("/x&pf[::m = 2]") refine the same step.
std::expected<void, QueryError> attach_trailing_predicates(Parser& parser, std::string_view name,
                                                           std::vector<Step>& steps) {
  // Each predicate is attached as soon as it is read, which keeps the written order: "/x&pf[a][b]"
  // gives the step pf's predicates, then a, then b. They come from the call site and not from the
  // definition, so their binding is empty.
  while (parser.at(TokenKind::LBracket)) {
    auto predicate = KIV_TRY(parse_predicate(parser));
    std::vector<Predicate> one;
    one.push_back(std::move(predicate));
    if (auto attached = attach_predicate_fragment(name, std::move(one), {}, steps); !attached) {
      return attached;
    }
  }
  return {};
}

}  // namespace

std::expected<void, QueryError> splice_at_branch_head(Parser& parser, std::string_view name,
                                                      Query body,
                                                      std::optional<Quantifier> repetition,
                                                      Query& union_query) {
  if (auto refused = refuse_reverse_resolution(parser, name, body.branches); !refused) {
    return refused;
  }
  // A plain body has only branches of steps and projections, which is what splice_query_steps can
  // carry. The flag continued then chooses the route. A single plain branch is always continued as
  // steps. A plain union becomes one group only when navigation follows and no branch projects;
  // otherwise its branches join the query separately. A quantifier forces the step route, so
  // bodies that can't take it are refused here.
  bool plain = body.correlations.empty() && body.pipeline.empty() && !any_anchor(body.branches);
  bool continued = false;
  if (repetition) {
    if (!plain || (body.branches.size() > 1 && any_projection(body.branches))) {
      return fail("fragment " + amp(name) +
                  " carries a pipeline, a correlation, or an anchor; a quantifier cannot ride it "
                  "\u2014 quantify plain navigation");
    }
    continued = true;
  } else if (plain) {
    continued =
        body.branches.size() == 1 || (!any_projection(body.branches) && navigation_follows(parser));
  }
  if (!continued) return splice_whole(parser, std::move(body), union_query);

  auto spliced =
      KIV_TRY(splice_query_steps(parser, name, std::move(body.branches), repetition, false));
  // The branch gets no anchor, because a body with one never reaches this point. If the splice
  // brought a projection, read_branch returns the branch as it is.
  Branch branch;
  branch.steps = std::move(spliced.steps);
  branch.projection = std::move(spliced.projection);
  auto read = KIV_TRY(read_branch(parser, std::move(branch)));
  union_query.branches.push_back(std::move(read));
  return {};
}

std::expected<void, QueryError> invoke_fragment_at_branch_head(Parser& parser, Query& union_query) {
  // A predicate fragment refines the step before it, and a branch head has none: read as a
  // branch, the reference fails there, after its arguments and "!" are checked.
  if (const Token* next = parser.peek(1);
      next != nullptr && next->kind == TokenKind::Name && !next->quoted) {
    // This only peeks, so the reference is still unread when read_branch starts. From there it
    // goes through splice_fragment_mid_path to attach_predicate_fragment, which finds an empty
    // step list and reports it.
    const Fragment* named = lookup_fragment(parser.fragments, next->text);
    if (named != nullptr && named->body.kind() == FragmentBodyKind::Predicates) {
      auto read = KIV_TRY(read_branch(parser, Branch{}));
      union_query.branches.push_back(std::move(read));
      return {};
    }
  }

  std::string name;
  Query body;
  std::optional<Quantifier> repetition;
  {
    auto invocation = KIV_TRY(begin_invocation(parser));
    // The name is copied because the invocation ends with this block, while the messages of the
    // later splice still need it.
    name = invocation.name();
    switch (invocation.kind()) {
      case FragmentBodyKind::Query: {
        auto binding = KIV_TRY(bind_invocation(invocation));
        const Fragment& definition = *invocation.definition;
        auto bound = KIV_TRY(
            bound_copy(parser, definition.body.get_if<FragmentBody::Query>()->query, binding));
        body = std::move(bound);
        repetition = name_repetition(invocation.ref);
        break;
      }
      case FragmentBodyKind::Pipeline:
        return fail(amp(name) + " is a pipeline fragment; invoke it after a pipe");
      // The peek above skips quoted names, so this kind still has to be answered here.
      case FragmentBodyKind::Predicates:
        return fail(amp(name) +
                    " is a predicate fragment; it refines the step before it "
                    "('/div&" +
                    name + "') or reads as a condition ('[&" + name + "]')");
      case FragmentBodyKind::Macro: {
        // An expansion is a query body like that of a fragment, so from here on both take the same
        // route and meet the same checks.
        auto expanded = KIV_TRY(expand_macro_at_branch_head(parser, invocation));
        body = std::move(expanded);
        repetition = name_repetition(invocation.ref);
        break;
      }
    }
  }
  // The reference is read; what follows it is parsed outside the invocation.
  return splice_at_branch_head(parser, name, std::move(body), repetition, union_query);
}

// Appends to steps in place and returns the projection the splice ended in, if there is one; a
// returned projection means the branch is complete. Predicate fragments return nullopt, since they
// only refine a step that is already there.
std::expected<std::optional<Projection>, QueryError> splice_fragment_mid_path(
    Parser& parser, std::vector<Step>& steps, bool in_group_alternative) {
  auto invocation = KIV_TRY(begin_invocation(parser));
  const std::string& name = invocation.name();
  const Fragment& definition = *invocation.definition;
  switch (invocation.kind()) {
    case FragmentBodyKind::Pipeline:
      return fail(
          "fragment " + amp(name) +
          " carries a pipeline; a pipe leaves navigation \u2014 invoke it at branch head or "
          "as a pipeline stage, not inside a walk");
    case FragmentBodyKind::Predicates: {
      if (invocation.ref.repeat) {
        return fail("the predicate fragment " + amp(name) +
                    " refines what precedes it; a quantifier cannot ride it");
      }
      auto binding = KIV_TRY(bind_invocation(invocation));
      const auto& predicates = definition.body.get_if<FragmentBody::Predicates>()->predicates;
      // The charge comes first, so when it is refused the steps are still unchanged. No bound copy
      // is made here: attach_predicate_fragment takes its predicates by value and substitutes the
      // arguments in that copy, leaving the definition intact.
      KIV_TRY_VOID(charge_splice(parser, predicates, binding));
      KIV_TRY_VOID(attach_predicate_fragment(name, predicates, binding, steps));
      KIV_TRY_VOID(attach_trailing_predicates(parser, name, steps));
      return std::nullopt;
    }
    case FragmentBodyKind::Macro: {
      auto expanded = KIV_TRY(expand_macro_at_path(parser, invocation));
      return splice_query_mid_path(parser, name, std::move(expanded),
                                   name_repetition(invocation.ref), steps, in_group_alternative);
    }
    case FragmentBodyKind::Query:
      break;
  }
  auto binding = KIV_TRY(bind_invocation(invocation));
  auto body =
      KIV_TRY(bound_copy(parser, definition.body.get_if<FragmentBody::Query>()->query, binding));
  return splice_query_mid_path(parser, name, std::move(body), name_repetition(invocation.ref),
                               steps, in_group_alternative);
}

std::expected<std::optional<Projection>, QueryError> splice_query_mid_path(
    Parser& parser, std::string_view name, Query body, std::optional<Quantifier> repetition,
    std::vector<Step>& steps, bool in_group_alternative) {
  // Only steps and a projection can be handed back from here, so a body with a correlation, a
  // pipeline or an anchor is refused rather than cut down. steps is extended only after
  // splice_query_steps has succeeded.
  if (!body.correlations.empty()) {
    return fail("fragment " + amp(name) +
                " carries a correlation; a chain splices at driver position only");
  }
  if (!body.pipeline.empty()) {
    return fail(
        "fragment " + amp(name) +
        " carries a pipeline; a pipe leaves navigation \u2014 invoke it at branch head or as "
        "a pipeline stage, not inside a walk");
  }
  if (any_anchor(body.branches)) {
    return fail("fragment " + amp(name) +
                " re-anchors; mid-path splicing continues the walk \u2014 invoke "
                "it at branch head");
  }
  KIV_TRY_VOID(refuse_reverse_resolution(parser, name, body.branches));
  auto spliced = KIV_TRY(
      splice_query_steps(parser, name, std::move(body.branches), repetition, in_group_alternative));
  steps.insert(steps.end(), std::make_move_iterator(spliced.steps.begin()),
               std::make_move_iterator(spliced.steps.end()));
  return std::move(spliced.projection);
}

std::expected<SplicedSteps, QueryError> splice_query_steps(Parser& parser, std::string_view name,
                                                           std::vector<Branch> branches,
                                                           std::optional<Quantifier> repetition,
                                                           bool in_group_alternative) {
  // An empty list is a mistake in the calling code and not in the query, hence an exception
  // instead of a QueryError. The front() calls below rely on it.
  if (branches.empty()) throw std::logic_error("a query body without a branch");
  SplicedSteps spliced;
  if (branches.size() > 1) {
    if (any_projection(branches)) {
      return fail("fragment " + amp(name) +
                  " is a projected union; it splices whole at branch head, not "
                  "inside a walk");
    }
    // Branches /a and /b/c become a single step: a group that runs once, with the alternatives /a
    // and /b/c.
    Step::Group group;
    group.min = 1;
    group.max = 1;
    for (Branch& branch : branches) group.alts.push_back(std::move(branch.steps));
    spliced.steps.emplace_back(std::move(group));
  } else {
    spliced.steps = std::move(branches.front().steps);
    spliced.projection = std::move(branches.front().projection);
  }

  // A repetition already taken from the reference wins, and the tokens are searched for a
  // quantifier only when there is none.
  if (!repetition) {
    auto quantifier = KIV_TRY(parse_quantifier(parser));
    repetition = quantifier;
  }
  if (!repetition) {
    if (parser.at(TokenKind::LBracket)) {
      // A predicate without a quantifier needs a group to hold it, so the whole splice is wrapped
      // in one that runs once. The predicate then refines the result of all the steps and not just
      // the last one. Since this case is tested first, a projection followed by "[" fails with the
      // refinement message below.
      repetition = Quantifier{1, 1};
    } else if (spliced.projection && in_group_alternative) {
      return fail("fragment " + amp(name) +
                  " ends in a projection; a group alternative walks on \u2014 "
                  "invoke it where the branch ends");
    } else if (spliced.projection && walks_on(parser)) {
      return fail("fragment " + amp(name) +
                  " ends in a projection; navigation cannot continue past it "
                  "\u2014 invoke it where the branch ends");
    }
  }
  if (repetition) {
    if (spliced.projection) {
      return fail("fragment " + amp(name) +
                  " ends in a projection; refinement cannot follow it \u2014 "
                  "refine through the pipe instead");
    }
    auto predicates = KIV_TRY(parse_group_predicates(parser));
    Step::Group group;
    group.min = repetition->min;
    group.max = repetition->max;
    group.predicates = std::move(predicates);
    group.reach = parse_reach(parser);
    // A spliced union is already a group running once; it is not wrapped twice.
    auto* inner =
        spliced.steps.size() == 1 ? std::get_if<Step::Group>(&spliced.steps.front().v) : nullptr;
    // With a repetition of 2 to 3 over a union of a and b, the result is one group of 2 to 3 with
    // the alternatives a and b. An inner group with its own bounds, predicates or reach must stay
    // nested, or these would be lost.
    if (inner != nullptr && inner->min == 1 && inner->max == std::optional<std::uint64_t>(1) &&
        inner->predicates.empty() && inner->reach == Reach::None) {
      group.alts = std::move(inner->alts);
    } else {
      group.alts.push_back(std::move(spliced.steps));
    }
    // inner points into these steps, so its alternatives have to be moved out before the clear.
    spliced.steps.clear();
    spliced.steps.emplace_back(std::move(group));
  }
  // Tested last, so that a selector written after a quantifier or predicates is refused too.
  if (at_trait_selector(parser)) return trailing_trait_selector();
  return spliced;
}

std::expected<void, QueryError> attach_predicate_fragment(std::string_view name,
                                                          std::vector<Predicate> predicates,
                                                          const ParamBinding& binding,
                                                          std::vector<Step>& steps) {
  substitute_predicates(predicates, binding);
  if (steps.empty()) {
    return fail("the predicate fragment " + amp(name) +
                " refines the step before it; nothing precedes it here \u2014 "
                "walk first ('/div&" +
                std::string(name) + "')");
  }
  Step& last = steps.back();
  std::vector<Predicate>* target = nullptr;
  if (auto* hop = std::get_if<Step::Hop>(&last.v)) {
    target = &hop->predicates;
  } else if (auto* group = std::get_if<Step::Group>(&last.v)) {
    // All predicates are checked before the insert, so a group never receives only part of a
    // refused fragment.
    for (const Predicate& predicate : predicates) {
      if (predicate.kind() != PredicateKind::Cond) {
        return fail(
            "a group takes expression predicates only (positional selection has no order "
            "across repetition tiers)");
      }
    }
    target = &group->predicates;
  } else {
    return fail("the predicate fragment " + amp(name) +
                " refines a hop or a group; a mark or a push takes no predicates");
  }
  // New predicates go after those the step already has: "/x[a]&pf" with a pf of b and c leaves a,
  // b, c on the hop.
  target->insert(target->end(), std::make_move_iterator(predicates.begin()),
                 std::make_move_iterator(predicates.end()));
  return {};
}

}  // namespace druvo
