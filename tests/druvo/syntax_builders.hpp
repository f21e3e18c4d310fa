/*
 * Builds syntax trees by hand so that a test can state the tree it expects or needs without a
 * parser. Small builders return expressions, conditions, predicates and steps, which path and
 * query then assemble into branches and whole queries. Arguments are taken by value and moved into
 * the node, so a builder's result owns its parts and can be nested directly in another call.
 */
#pragma once
// Short hands for building syntax trees in tests, named after the query text they stand for.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "druvo/syntax/syntax_tree.hpp"
#include "tests/druvo/printers.hpp"

namespace druvo::testing {

inline Expr literal(std::int64_t value) {
  return Expr::Literal{Value::integer(value)};
}

inline Expr text(std::string value) {
  return Expr::Literal{Value::text(std::move(value))};
}

inline Expr param(std::string name) {
  return Expr::Param{std::move(name)};
}

// "::key" relative to the current node.
inline Expr property(std::string key) {
  // No steps are added, so the branch has only a projection and reads the key where it stands.
  Branch branch;
  branch.projection = Projection::Property{std::move(key)};
  return Expr::Path{std::move(branch)};
}

// "$*k::key", or "$*::key" without k.
inline Expr joined(std::optional<std::uint64_t> k, std::string key = "x") {
  // An absent k is passed on as it is, which keeps "$*" distinct from "$*0".
  return Expr::Context{k, {}, Projection::Property{std::move(key)}};
}

// "$$::key".
inline Expr outer(std::string key = "x") {
  return Expr::Outer{property(std::move(key))};
}

inline Expr add(Expr lhs, Expr rhs) {
  return Expr::Arith{ArithOp::Add, std::move(lhs), std::move(rhs)};
}

inline Cond equals(Expr lhs, Expr rhs) {
  return Cond::Compare{std::move(lhs), CmpOp::Eq, std::move(rhs)};
}

inline Predicate where(Cond cond) {
  return Predicate::Cond{std::move(cond)};
}

inline Predicate nth(std::int64_t index) {
  return Predicate::Index{index};
}

// "/name" with predicates.
inline Step child(std::string name, std::vector<Predicate> predicates = {}) {
  // Axis, traits and leaf keep the defaults of Step::Hop.
  Step::Hop hop;
  hop.matcher = NameMatcher::Name{std::move(name)};
  hop.predicates = std::move(predicates);
  return hop;
}

// "::relation<--" (or "-->").
inline Step resolution(std::string relation, Axis axis) {
  // The matcher is left at its default, so only axis and relation tell this hop from another.
  Step::Hop hop;
  hop.axis = axis;
  hop.property = std::move(relation);
  return hop;
}

// "(alt|alt|...)" once.
inline Step group(std::vector<std::vector<Step>> alts) {
  Step::Group group;
  group.alts = std::move(alts);
  // Only the upper bound is set; the lower one stays at the default of Step::Group.
  group.max = 1;
  return group;
}

inline Branch path(std::vector<Step> steps) {
  Branch branch;
  branch.steps = std::move(steps);
  return branch;
}

// Without a pipeline argument the query consists of its branches alone.
inline Query query(std::vector<Branch> branches, std::vector<Stage> pipeline = {}) {
  Query query;
  query.branches = std::move(branches);
  query.pipeline = std::move(pipeline);
  return query;
}

// "| expr" as an expression stage.
inline Stage expr_stage(Expr expr) {
  return Stage::Expr{std::move(expr)};
}

}  // namespace druvo::testing
