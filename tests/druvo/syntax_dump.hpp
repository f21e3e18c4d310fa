/*
 * Turns navigation trees into short strings, so that a test can compare a whole tree with one
 * literal and a failure shows where they differ. dump_branch is the usual way in: it prints the
 * anchor, then the steps, then the projection. Groups and pushes contain further steps or
 * branches, so the functions call each other recursively down the tree. Optional parts are left
 * out when absent, which keeps the expected strings short.
 */
#pragma once
// A compact text form of navigation trees for test expectations:
//   hop(/,name:a,traits=[a b][!c],preds=[#-1][1..][cond],leaf)
//   group{0,}(alt | alt)!   mark(x)   push(n,{branch})   push(n,expr)
// Condition predicates print as "cond": their trees belong to the expression tests.

#include <optional>
#include <string>
#include <vector>

#include "druvo/syntax/kind_names.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo::testing {

// Declared ahead because dump_step calls both functions for nested groups and pushes, while both
// reach dump_step again.
inline std::string dump_steps(const std::vector<Step>& steps);
inline std::string dump_branch(const Branch& branch);

// Gives an empty string for an empty list, so a caller that wants no label must check first, as
// the hop case does.
inline std::string dump_predicates(const std::vector<Predicate>& predicates) {
  std::string out;
  for (const Predicate& predicate : predicates) {
    out += '[';
    switch (predicate.kind()) {
      case PredicateKind::Cond:
        out += "cond";
        break;
      case PredicateKind::Index:
        out += '#' + std::to_string(std::get<Predicate::Index>(predicate.v).index);
        break;
      case PredicateKind::Range: {
        const auto& range = std::get<Predicate::Range>(predicate.v);
        // Either bound may be missing: from 1 without an end prints [1..], and no bounds at all
        // print [..].
        if (range.from) out += std::to_string(*range.from);
        out += "..";
        if (range.to) out += std::to_string(*range.to);
        break;
      }
    }
    out += ']';
  }
  return out;
}

// Each clause gets its own brackets and its literals are parted by spaces, so [a b][c] is two
// clauses and [a b c] is one.
inline std::string dump_traits(const std::vector<TraitClause>& clauses) {
  std::string out;
  for (const TraitClause& clause : clauses) {
    out += '[';
    for (std::size_t i = 0; i < clause.literals.size(); ++i) {
      if (i > 0) out += ' ';
      out += clause.literals[i];
    }
    out += ']';
  }
  return out;
}

inline std::string dump_step(const Step& step) {
  switch (step.kind()) {
    case StepKind::Mark:
      return "mark(" + std::get<Step::Mark>(step.v).name.value_or("") + ")";
    case StepKind::Hop: {
      const auto& hop = std::get<Step::Hop>(step.v);
      std::string out = "hop(" + presented_axis_text(hop.axis, hop.reach) + "," +
                        std::string(matcher_kind_name(hop.matcher.kind())) + ":" +
                        matcher_text(hop.matcher);
      // From here on each part appears only if it is set, and always in this order, so expected
      // strings must list them the same way.
      if (!hop.property.empty()) out += ",rel=" + hop.property;
      if (hop.hint) out += ",hint=" + *hop.hint;
      if (!hop.traits.empty()) out += ",traits=" + dump_traits(hop.traits);
      if (!hop.predicates.empty()) out += ",preds=" + dump_predicates(hop.predicates);
      if (hop.leaf) out += ",leaf";
      return out + ")";
    }
    case StepKind::Group: {
      const auto& group = std::get<Step::Group>(step.v);
      // A missing max leaves the place after the comma empty: min 0 without max prints {0,}.
      std::string out = "group{" + std::to_string(group.min) + "," +
                        (group.max ? std::to_string(*group.max) : std::string()) + "}(";
      for (std::size_t i = 0; i < group.alts.size(); ++i) {
        if (i > 0) out += " | ";
        out += dump_steps(group.alts[i]);
      }
      out += ")";
      out += reach_text(group.reach);
      // No emptiness check is needed, since an empty list adds nothing.
      return out + dump_predicates(group.predicates);
    }
    case StepKind::Push: {
      const auto& push = std::get<Step::Push>(step.v);
      std::string out = "push(" + push.name.value_or("") + ",";
      // An expression body is shown only as the word expr. Below this line the body is taken to be
      // a query, and std::get would throw on another kind.
      if (push.body.kind() == PushBodyKind::Expr) return out + "expr)";
      const Query& query = std::get<PushBody::Query>(push.body.v).query;
      // Only the branches of the pushed query are printed, not its pipeline.
      for (const Branch& branch : query.branches) out += "{" + dump_branch(branch) + "}";
      return out + ")";
    }
  }
  // Reached only if kind() matches none of the cases; it gives the function a value on that path
  // too.
  return "?";
}

inline std::string dump_steps(const std::vector<Step>& steps) {
  std::string out;
  for (const Step& step : steps) {
    // Testing the output for emptiness places the separators correctly because dump_step never
    // returns an empty string.
    if (!out.empty()) out += ' ';
    out += dump_step(step);
  }
  return out;
}

inline std::string dump_projection(const Projection& projection) {
  switch (projection.kind()) {
    case ProjectionKind::Property:
      // A property projection without a key prints as bare colons.
      return "::" + std::get<Projection::Property>(projection.v).key.value_or("");
    case ProjectionKind::Core:
      return ":::" + std::get<Projection::Core>(projection.v).key;
    case ProjectionKind::Adapter:
      return "::::" + std::get<Projection::Adapter>(projection.v).key;
  }
  return "?";
}

inline std::string dump_branch(const Branch& branch) {
  // Only a root anchor is marked; the other anchor kinds look alike in the dump.
  std::string out = branch.anchor.kind() == AnchorKind::Root ? "^ " : "";
  out += dump_steps(branch.steps);
  if (branch.projection) out += " " + dump_projection(*branch.projection);
  return out;
}

}  // namespace druvo::testing
