#pragma once
// The parser's definition table and what refers to it. A query text may open with definitions,
// "def &name(...): body;" for a fragment and "macro &name(...): body;" for a macro; both kinds
// share one table, in definition order with unique names, and both are invoked by a reference
// "&name" or "&name(a, b)". A definition is visible to what is parsed after it and to nothing
// before it.
//
// The table grows only while the definitions at the head of a text are read and is never
// edited afterwards. Nested parsers (interpolation holes, macro expansions) take copies of it,
// so a definition read inside a nested text never reaches the parser that made it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

enum class FragmentBodyKind : std::uint8_t {
  Query,
  Pipeline,
  Predicates,
  Macro,
};

// What a definition holds after its colon. A body is immutable once defined, so copies share
// one tree: copying a whole table for a nested parser costs one pointer per entry, however large
// the bodies have grown. An invocation copies the tree itself before it substitutes arguments.
class FragmentBody {
 public:
  // A query after the colon: branches, joins and a trailing pipeline.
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

  // An empty query body, only as a placeholder.
  FragmentBody() : tree_(std::make_shared<const Variant>()) {}
  template <class Alt>
  // NOLINTNEXTLINE(google-explicit-constructor)
  requires TreeAlternative<Alt, FragmentBody, Variant> FragmentBody(Alt&& alt)
      : tree_(std::make_shared<const Variant>(std::forward<Alt>(alt))) {}

  FragmentBodyKind kind() const { return static_cast<FragmentBodyKind>(tree_->index()); }
  const Variant& v() const { return *tree_; }
  // The body as one alternative, or nullptr when it is another.
  template <class Alt>
  const Alt* get_if() const {
    return std::get_if<Alt>(tree_.get());
  }

 private:
  std::shared_ptr<const Variant> tree_;
};

// One entry of the table.
struct Fragment {
  std::string name;  // without the "&"
  FragmentBody body;
  std::vector<std::string> params;  // without the "$", in the order written
  std::optional<std::string> rest;  // a macro's trailing "@rest" parameter; never for "def"
  bool data_aware = false;          // a macro declared with "!"; never for "def"
};

// A repetition written as the last character of a reference's name: "&f*" (0 or more) or
// "&f+" (1 or more), read so only when the name with it is not defined itself. A quantifier
// token after a reference is not part of the reference; it is read where the reference is
// spliced.
struct FragmentRepeat {
  std::uint64_t min = 0;
  std::optional<std::uint64_t> max;  // always absent: unbounded
};

// What "&name!(a, b)" parses into. The name is not checked against the table beyond the
// suffix rule; whoever splices the reference reports a name that is not defined.
struct FragmentRef {
  std::string name;        // as resolved: without a repetition suffix
  std::vector<Expr> args;  // empty without parentheses and for "()"
  bool bang = false;       // "!" directly after the name
  std::optional<FragmentRepeat> repeat;
};

// The first entry named exactly `name` (bytes compared, no normalisation); nullptr when none
// is. The pointer is good until the table changes.
const Fragment* lookup_fragment(const std::vector<Fragment>& table, std::string_view name);

// Copies of the entries before the first one named `name`, in order; of all entries when no
// entry has that name. A macro's expansion is parsed with this table, so it sees exactly the
// definitions written before the macro's own.
std::vector<Fragment> fragments_before(const std::vector<Fragment>& table, std::string_view name);

}  // namespace druvo
