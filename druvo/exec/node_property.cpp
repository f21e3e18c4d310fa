/*
 * Reads one value from a node, choosing the source by the kind of accessor the projection holds
 * and turning an absent result into Null.
 */
#include "druvo/exec/node_property.hpp"

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "druvo/exec/core_metadata.hpp"

namespace druvo {
namespace {

Value or_null(std::optional<Value> value) {
  return value ? std::move(*value) : Value::null();
}

}  // namespace

Value node_property(const Arbor& arbor, NodeId node, const Projection& projection) {
  return std::visit(
      [&](const auto& accessor) -> Value {
        using Accessor = std::decay_t<decltype(accessor)>;
        if constexpr (std::is_same_v<Accessor, Projection::Property>) {
          return or_null(accessor.key ? arbor.property(node, *accessor.key) : arbor.content(node));
        } else if constexpr (std::is_same_v<Accessor, Projection::Core>) {
          // core_metadata already yields a Value, so there is no optional to unwrap.
          return core_metadata(arbor, node, accessor.key);
        } else {
          // Takes every remaining alternative, so one added to Projection would be read as adapter
          // metadata.
          return or_null(arbor.metadata(node, accessor.key));
        }
      },
      projection.v);
}

}  // namespace druvo
