/*
 * Derives a default name from the outermost form of an expression, without looking into its
 * operands. Wrappers of the Outer kind are peeled off first, and the kind of what remains picks
 * the source of the name: a projection key, a recall's name or a fixed word. The result is absent
 * when that source has nothing to offer.
 */
#include "druvo/unparse/implied_name.hpp"

#include <variant>

namespace druvo {

namespace {

// The key of a property projection is itself optional, so the result can be absent even when there
// is a projection.
std::optional<std::string> projection_key(const std::optional<Projection>& projection) {
  if (!projection) return std::nullopt;
  switch (projection->kind()) {
    case ProjectionKind::Property:
      return std::get<Projection::Property>(projection->v).key;
    case ProjectionKind::Core:
      return std::get<Projection::Core>(projection->v).key;
    case ProjectionKind::Adapter:
      return std::get<Projection::Adapter>(projection->v).key;
  }
  return std::nullopt;
}

// The fallback also serves core and adapter projections and a property projection without a key,
// so the result is never absent.
std::optional<std::string> property_key_or(const std::optional<Projection>& projection,
                                           const char* fallback) {
  if (projection && projection->kind() == ProjectionKind::Property) {
    if (const auto& key = std::get<Projection::Property>(projection->v).key) return key;
  }
  return std::string(fallback);
}

}  // namespace

std::optional<std::string> implied_name(const Expr& expr) {
  // "$$" chains can be long: unwrap them by a loop.
  const Expr* current = &expr;
  while (current->kind() == ExprKind::Outer)
    current = std::get<Expr::Outer>(current->v).inner.get();
  switch (current->kind()) {
    case ExprKind::Path:
      return projection_key(std::get<Expr::Path>(current->v).branch.projection);
    case ExprKind::Context:
      return projection_key(std::get<Expr::Context>(current->v).projection);
    case ExprKind::Recall: {
      const RecallRef& ref = std::get<Expr::Recall>(current->v).ref;
      // Other kinds of recall lend no name.
      if (ref.kind() == RecallRefKind::Named) return std::get<RecallRef::Named>(ref.v).name;
      return std::nullopt;
    }
    case ExprKind::Ordinal:
      return std::string("ordinal");
    case ExprKind::Edge:
      return property_key_or(std::get<Expr::Edge>(current->v).projection, "edge");
    case ExprKind::Edges:
      return property_key_or(std::get<Expr::Edges>(current->v).projection, "edges");
    default:
      return std::nullopt;
  }
}

}  // namespace druvo
