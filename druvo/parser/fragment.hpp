#pragma once
// One entry of a parser's definition table: a fragment ("def &name: ...;") or a macro
// ("macro &name: ...;"). Both kinds share the table and the "&name" references.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "druvo/parser/syntax_tree.hpp"

namespace druvo {

enum class FragmentBodyKind : std::uint8_t {
  Query,
  Pipeline,
  Predicates,
  Macro,
};

struct FragmentBody {
  struct Query {
    druvo::Query query;
  };
  // Never empty; written with a body that starts with "|" or "@|".
  struct Pipeline {
    std::vector<Stage> stages;
  };
  // Never empty; one or more "[...]".
  struct Predicates {
    std::vector<Predicate> predicates;
  };
  // The query a macro evaluates to produce its expansion text.
  struct Macro {
    druvo::Query query;
  };
  using Variant = std::variant<Query, Pipeline, Predicates, Macro>;

  Variant v;

  FragmentBody() = default;
  template <class Alt>
  requires TreeAlternative<Alt, FragmentBody, Variant> FragmentBody(Alt&& alt)
      : v(std::forward<Alt>(alt)) {}  // NOLINT(google-explicit-constructor)

  FragmentBodyKind kind() const { return static_cast<FragmentBodyKind>(v.index()); }
};

struct Fragment {
  std::string name;  // without the "&"
  FragmentBody body;
  std::vector<std::string> params;  // without the "$", in the order written
  std::optional<std::string> rest;  // a macro's trailing "@rest" parameter
  bool data_aware = false;          // a macro declared with "!"
};

}  // namespace druvo
