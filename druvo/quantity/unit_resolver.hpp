#pragma once
// A non-owning reference to the unit resolution of the arbor being queried (its `unit`
// operation): text in, optional ResolvedUnit out. Cheap to pass by value; the referenced
// callable must outlive the call it is passed to, as with any argument.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "druvo/quantity/resolved_unit.hpp"

namespace druvo {

class UnitResolver {
 public:
  using Function = std::optional<ResolvedUnit>(std::string_view);

  UnitResolver(Function* function) noexcept  // NOLINT(google-explicit-constructor)
      : call_(&call_function) {
    target_.function = function;
  }

  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, UnitResolver> &&
           !std::is_function_v<std::remove_reference_t<F>> &&
           std::is_invocable_r_v<std::optional<ResolvedUnit>, F&, std::string_view>)
      UnitResolver(F&& callable)
  noexcept  // NOLINT(google-explicit-constructor)
      : call_(&call_object<std::remove_reference_t<F>>) {
    target_.object = const_cast<void*>(static_cast<const void*>(std::addressof(callable)));
  }

  std::optional<ResolvedUnit> operator()(std::string_view unit) const {
    return call_(target_, unit);
  }

 private:
  union Target {
    void* object;
    Function* function;
  };

  static std::optional<ResolvedUnit> call_function(Target target, std::string_view unit) {
    return target.function(unit);
  }

  template <class F>
  static std::optional<ResolvedUnit> call_object(Target target, std::string_view unit) {
    return std::invoke(*static_cast<F*>(target.object), unit);
  }

  Target target_{};
  std::optional<ResolvedUnit> (*call_)(Target, std::string_view);
};

}  // namespace druvo
