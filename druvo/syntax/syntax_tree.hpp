#pragma once
// The syntax tree of one Druvo query: what the parser builds and what the evaluator, the
// unparser, the macro expander and the syntax checks walk. Every node owns its children and
// nothing is shared, so any subtree can be deep-copied into the places that use it.
//
// A tagged node keeps its alternatives in `v`, in the order the language numbers them, and
// `kind()` names the alternative. Five node types can nest without bound: Query, Step, Stage,
// Cond and Expr (a chain of 100,000 "+" operands is a left-nested Expr 100,000 deep). Their
// copies and destructors work through an explicit stack, never by recursion; every other node
// type sits between two of them and keeps the compiler's members.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "druvo/syntax/box.hpp"
#include "druvo/value/value.hpp"
#include "platform/regex/regex.hpp"

namespace druvo {

template <class Alt, class Variant>
inline constexpr bool kIsAlternativeOf = false;
template <class Alt, class... Alternatives>
inline constexpr bool kIsAlternativeOf<Alt, std::variant<Alternatives...>> =
    (std::same_as<Alt, Alternatives> || ...);

// A node built directly from one of its alternatives: `Expr(Expr::Topic{})`. Only the exact
// alternative types are taken: asking whether the variant is constructible from `Alt` would make
// each node's constraint ask about the nodes nested in it, which clang refuses as a cycle.
template <class Alt, class Node, class Variant>
concept TreeAlternative = !std::same_as<std::remove_cvref_t<Alt>, Node> &&
                          kIsAlternativeOf<std::remove_cvref_t<Alt>, Variant>;

// The operator text of each axis is in kind_names.hpp.
enum class Axis : std::uint8_t {
  Child = 0,
  Descendant = 1,
  Parent = 2,
  Ancestor = 3,
  NextSibling = 4,
  PrevSibling = 5,
  FollowingSiblings = 6,
  PrecedingSiblings = 7,
  EdgeOut = 8,
  EdgeIn = 9,
  EdgeBoth = 10,
  Resolve = 11,
  ReverseResolve = 12,
};

// Read only for the four reaching axes: Descendant, Ancestor and the two sibling runs.
enum class Reach : std::uint8_t {
  None = 0,
  Question = 1,
  Bang = 2,
};

enum class CmpOp : std::uint8_t {
  Eq = 0,
  Ne = 1,
  Lt = 2,
  Le = 3,
  Gt = 4,
  Ge = 5,
  Match = 6,
  NotMatch = 7,
  Contains = 8,
};

enum class ArithOp : std::uint8_t {
  Add = 0,
  Sub = 1,
  Mul = 2,
  Div = 3,
  IntDiv = 4,
  Mod = 5,
};

enum class AnchorKind : std::uint8_t {
  None,
  Root,
  Mark,
  MarkIndex,
  MarkTop,
  MarksAll,
  MarksName,
};

// Where a branch starts.
struct Anchor {
  struct None {
    friend bool operator==(const None&, const None&) = default;
  };
  struct Root {
    friend bool operator==(const Root&, const Root&) = default;
  };
  struct Mark {
    std::string name;
    friend bool operator==(const Mark&, const Mark&) = default;
  };
  // Counted from 1; never 0.
  struct MarkIndex {
    std::uint64_t index = 1;
    friend bool operator==(const MarkIndex&, const MarkIndex&) = default;
  };
  struct MarkTop {
    friend bool operator==(const MarkTop&, const MarkTop&) = default;
  };
  struct MarksAll {
    friend bool operator==(const MarksAll&, const MarksAll&) = default;
  };
  struct MarksName {
    std::string name;
    friend bool operator==(const MarksName&, const MarksName&) = default;
  };
  using Variant = std::variant<None, Root, Mark, MarkIndex, MarkTop, MarksAll, MarksName>;

  Variant v;

  Anchor() = default;
  template <class Alt>
  requires TreeAlternative<Alt, Anchor, Variant> Anchor(Alt&& alt)
      : v(std::forward<Alt>(alt)) {}  // NOLINT(google-explicit-constructor)

  AnchorKind kind() const { return static_cast<AnchorKind>(v.index()); }
  friend bool operator==(const Anchor&, const Anchor&) = default;
};

enum class ProjectionKind : std::uint8_t {
  Property,
  Core,
  Adapter,
};

// What a path yields at its end.
struct Projection {
  // Without a key: the node's content.
  struct Property {
    std::optional<std::string> key;
    friend bool operator==(const Property&, const Property&) = default;
  };
  struct Core {
    std::string key;
    friend bool operator==(const Core&, const Core&) = default;
  };
  struct Adapter {
    std::string key;
    friend bool operator==(const Adapter&, const Adapter&) = default;
  };
  using Variant = std::variant<Property, Core, Adapter>;

  Variant v;

  Projection() = default;
  template <class Alt>
  requires TreeAlternative<Alt, Projection, Variant> Projection(Alt&& alt)
      : v(std::forward<Alt>(alt)) {}  // NOLINT(google-explicit-constructor)

  ProjectionKind kind() const { return static_cast<ProjectionKind>(v.index()); }
  friend bool operator==(const Projection&, const Projection&) = default;
};

enum class NameMatcherKind : std::uint8_t {
  Name,
  Glob,
  Regex,
  Any,
  Dot,
};

// The name test of a hop. A compiled regular expression is immutable and copies share it, so
// copying a tree never recompiles a pattern.
struct NameMatcher {
  struct Name {
    std::string text;
  };
  // Matched directly against the whole name: only "*" is special, standing for any run of
  // bytes (glob_matches).
  struct Glob {
    std::string source;
  };
  // Keeps its pattern text: compiled.pattern().
  struct Regex {
    platform::regex::Regex compiled;
  };
  struct Any {};
  // "." inside a path-pattern group, and the hop of a bare quantified operator.
  struct Dot {};
  using Variant = std::variant<Name, Glob, Regex, Any, Dot>;

  Variant v;

  NameMatcher() : v(Any{}) {}
  template <class Alt>
  requires TreeAlternative<Alt, NameMatcher, Variant> NameMatcher(Alt&& alt)
      : v(std::forward<Alt>(alt)) {}  // NOLINT(google-explicit-constructor)

  NameMatcherKind kind() const { return static_cast<NameMatcherKind>(v.index()); }
};

// One clause of a trait filter in conjunctive normal form: it holds when one literal holds. A
// literal is a trait name, "!" and a name, "*" or "!*".
struct TraitClause {
  std::vector<std::string> literals;
  friend bool operator==(const TraitClause&, const TraitClause&) = default;
};

enum class RecallRefKind : std::uint8_t {
  Current,
  Index,
  Named,
  Register,
  Percent,
  PercentPercent,
};

struct RecallRef {
  struct Current {
    friend bool operator==(const Current&, const Current&) = default;
  };
  struct Index {
    std::uint64_t index = 0;
    friend bool operator==(const Index&, const Index&) = default;
  };
  struct Named {
    std::string name;
    friend bool operator==(const Named&, const Named&) = default;
  };
  struct Register {
    friend bool operator==(const Register&, const Register&) = default;
  };
  struct Percent {
    friend bool operator==(const Percent&, const Percent&) = default;
  };
  struct PercentPercent {
    friend bool operator==(const PercentPercent&, const PercentPercent&) = default;
  };
  using Variant = std::variant<Current, Index, Named, Register, Percent, PercentPercent>;

  Variant v;

  RecallRef() = default;
  template <class Alt>
  requires TreeAlternative<Alt, RecallRef, Variant> RecallRef(Alt&& alt)
      : v(std::forward<Alt>(alt)) {}  // NOLINT(google-explicit-constructor)

  RecallRefKind kind() const { return static_cast<RecallRefKind>(v.index()); }
  friend bool operator==(const RecallRef&, const RecallRef&) = default;
};

struct Query;
struct Step;
struct Stage;
struct Cond;
struct Expr;
struct InterpSegment;
struct MatchArm;

// One path. The parser never builds a branch with no step, no projection and Anchor::None.
struct Branch {
  Anchor anchor;
  std::vector<Step> steps;
  std::optional<Projection> projection;
};

// One parsed query or sub-query. Only the outermost query of a join has correlations, and the
// stages written after the last joined expression belong to the outermost query's pipeline.
struct Query {
  std::vector<Query> correlations;  // joined with "<=>", in source order
  std::vector<Branch> branches;     // the alternatives of "||"; at least one
  std::vector<Stage> pipeline;
  bool outer = false;  // joined with "<=>?"

  Query();
  Query(const Query& other);
  Query(Query&& other) noexcept;
  Query& operator=(const Query& other);
  Query& operator=(Query&& other) noexcept;
  ~Query();
};

enum class ExprKind : std::uint8_t {
  Path,
  Literal,
  Arith,
  Neg,
  Parens,
  Recall,
  Topic,
  Ordinal,
  Param,
  Capture,
  Outer,
  Edge,
  Capsae,
  Piped,
  Now,
  Cond,
  Edges,
  Interp,
  Match,
  Context,
};

// A value expression.
struct Expr {
  struct Path {
    Branch branch;
  };
  struct Literal {
    Value value;
  };
  struct Arith {
    ArithOp op = ArithOp::Add;
    Box<Expr> lhs;
    Box<Expr> rhs;
  };
  struct Neg {
    Box<Expr> operand;
  };
  // A condition used as a value.
  struct Parens {
    Box<druvo::Cond> cond;
  };
  struct Recall {
    RecallRef ref;
  };
  // The current item's value.
  struct Topic {};
  // The current item's ordinal.
  struct Ordinal {};
  // A fragment parameter, replaced by its argument when the fragment is invoked.
  struct Param {
    std::string name;
  };
  // A regular-expression group of the arrival match, counted from 1.
  struct Capture {
    std::uint64_t group = 1;
  };
  // Evaluated in the enclosing scope ("$$"). Wraps a path, recall, topic, ordinal, capture or
  // another outer expression.
  struct Outer {
    Box<Expr> inner;
  };
  // The projection of Edge, Capsae and Edges is absent or a Projection::Property.
  struct Edge {
    std::optional<Projection> projection;
  };
  struct Capsae {
    std::optional<Projection> projection;
  };
  struct Piped {
    Box<Expr> inner;
    std::vector<Stage> stages;
  };
  struct Now {};
  struct Cond {
    Box<druvo::Cond> cond;
    Box<Expr> if_true;
    Box<Expr> if_false;
  };
  struct Edges {
    std::optional<Projection> projection;
  };
  struct Interp {
    std::vector<InterpSegment> segments;
  };
  struct Match {
    Box<Expr> subject;
    std::vector<MatchArm> arms;
    Box<Expr> otherwise;
  };
  // "$*", optionally with the index k of a joined expression, then steps and a projection.
  struct Context {
    std::optional<std::uint64_t> index;
    std::vector<Step> steps;
    std::optional<Projection> projection;
  };
  using Variant =
      std::variant<Path, Literal, Arith, Neg, Parens, Recall, Topic, Ordinal, Param, Capture, Outer,
                   Edge, Capsae, Piped, Now, Cond, Edges, Interp, Match, Context>;

  Variant v;

  Expr();  // Expr::Topic
  template <class Alt>
  requires TreeAlternative<Alt, Expr, Variant> Expr(Alt&& alt)
      : v(std::forward<Alt>(alt)) {}  // NOLINT(google-explicit-constructor)
  Expr(const Expr& other);
  Expr(Expr&& other) noexcept;
  Expr& operator=(const Expr& other);
  Expr& operator=(Expr&& other) noexcept;
  ~Expr();

  ExprKind kind() const { return static_cast<ExprKind>(v.index()); }
};

enum class CondKind : std::uint8_t {
  Or,
  And,
  Not,
  Compare,
  Test,
};

struct Cond {
  struct Or {
    Box<Cond> lhs;
    Box<Cond> rhs;
  };
  struct And {
    Box<Cond> lhs;
    Box<Cond> rhs;
  };
  struct Not {
    Box<Cond> operand;
  };
  struct Compare {
    Expr lhs;
    CmpOp op = CmpOp::Eq;
    Expr rhs;
  };
  // An expression standing alone as a condition.
  struct Test {
    Expr expr;
  };
  using Variant = std::variant<Or, And, Not, Compare, Test>;

  Variant v;

  Cond();  // Cond::Test of Expr::Topic
  template <class Alt>
  requires TreeAlternative<Alt, Cond, Variant> Cond(Alt&& alt)
      : v(std::forward<Alt>(alt)) {}  // NOLINT(google-explicit-constructor)
  Cond(const Cond& other);
  Cond(Cond&& other) noexcept;
  Cond& operator=(const Cond& other);
  Cond& operator=(Cond&& other) noexcept;
  ~Cond();

  CondKind kind() const { return static_cast<CondKind>(v.index()); }
};

enum class PredicateKind : std::uint8_t {
  Cond,
  Index,
  Range,
};

// A bracket predicate.
struct Predicate {
  struct Cond {
    druvo::Cond cond;
  };
  // 1-based; negative counts from the end.
  struct Index {
    std::int64_t index = 1;
  };
  // "a..b"; either bound may be absent.
  struct Range {
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> to;
  };
  using Variant = std::variant<Cond, Index, Range>;

  Variant v;

  Predicate() = default;
  template <class Alt>
  requires TreeAlternative<Alt, Predicate, Variant> Predicate(Alt&& alt)
      : v(std::forward<Alt>(alt)) {}  // NOLINT(google-explicit-constructor)

  PredicateKind kind() const { return static_cast<PredicateKind>(v.index()); }
};

enum class PushBodyKind : std::uint8_t {
  Expr,
  Query,
};

// The body of a pattern push: a value expression or a sub-query.
struct PushBody {
  struct Expr {
    druvo::Expr expr;
  };
  struct Query {
    druvo::Query query;
  };
  using Variant = std::variant<Expr, Query>;

  Variant v;

  PushBody() = default;
  template <class Alt>
  requires TreeAlternative<Alt, PushBody, Variant> PushBody(Alt&& alt)
      : v(std::forward<Alt>(alt)) {}  // NOLINT(google-explicit-constructor)

  PushBodyKind kind() const { return static_cast<PushBodyKind>(v.index()); }
};

enum class StepKind : std::uint8_t {
  Mark,
  Hop,
  Group,
  Push,
};

struct Step {
  // Records the current node as a mark. A name is never empty and never all ASCII digits.
  struct Mark {
    std::optional<std::string> name;
  };
  // One navigation hop.
  struct Hop {
    Axis axis = Axis::Child;
    Reach reach = Reach::None;
    NameMatcher matcher;
    bool leaf = false;
    // The relation and the word after the operator; resolution axes only.
    std::string property;
    std::optional<std::string> hint;
    std::vector<TraitClause> traits;  // all must hold
    std::vector<Predicate> predicates;
  };
  // Repetition and alternation. Never without an alternative; `max` is not below `min`; every
  // predicate is a Predicate::Cond.
  struct Group {
    std::uint64_t min = 1;
    std::optional<std::uint64_t> max;
    Reach reach = Reach::None;
    std::vector<std::vector<Step>> alts;
    std::vector<Predicate> predicates;
  };
  // Only in the alternatives of a group written without an operator before its "(".
  struct Push {
    std::optional<std::string> name;
    PushBody body;
  };
  using Variant = std::variant<Mark, Hop, Group, Push>;

  Variant v;

  Step();  // Step::Mark without a name
  template <class Alt>
  requires TreeAlternative<Alt, Step, Variant> Step(Alt&& alt)
      : v(std::forward<Alt>(alt)) {}  // NOLINT(google-explicit-constructor)
  Step(const Step& other);
  Step(Step&& other) noexcept;
  Step& operator=(const Step& other);
  Step& operator=(Step&& other) noexcept;
  ~Step();

  StepKind kind() const { return static_cast<StepKind>(v.index()); }
};

enum class StageArgKind : std::uint8_t {
  Literal,
  Expr,
  Span,
};

struct StageArg {
  struct Literal {
    Value value;
  };
  struct Expr {
    druvo::Expr expr;
  };
  // "a..b"; either bound may be absent.
  struct Span {
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> to;
  };
  using Variant = std::variant<Literal, Expr, Span>;

  Variant v;

  StageArg() = default;
  template <class Alt>
  requires TreeAlternative<Alt, StageArg, Variant> StageArg(Alt&& alt)
      : v(std::forward<Alt>(alt)) {}  // NOLINT(google-explicit-constructor)

  StageArgKind kind() const { return static_cast<StageArgKind>(v.index()); }
};

enum class StageKind : std::uint8_t {
  Func = 0,
  Push = 1,
  Subcontext = 2,
  Expr = 3,
  ExprPush = 4,
  Agg = 5,
  Select = 6,
  Filter = 7,
  Recall = 8,
  Spread = 9,
  Nav = 10,
  Map = 11,
};

// A pipeline function's row in the function registry (druvo/stdlib/function_registry.hpp).
struct FunctionRow;

// A stage that names a pipeline function. `row` is set by the parser when it resolves the
// name; the evaluator runs the stage from it.
struct NamedStage {
  std::string name;
  std::vector<StageArg> args;
  const FunctionRow* row = nullptr;
};

struct Stage {
  struct Func : NamedStage {};
  struct Push {
    std::optional<std::string> name;
  };
  struct Subcontext {
    druvo::Query query;
    std::optional<std::string> name;
  };
  struct Expr {
    druvo::Expr expr;
  };
  struct ExprPush {
    std::optional<std::string> name;
    druvo::Expr expr;
  };
  struct Agg : NamedStage {};
  struct Select {
    Predicate predicate;
  };
  struct Filter {
    druvo::Cond cond;
  };
  struct Recall {
    RecallRef ref;
  };
  struct Spread {
    bool outer = false;
  };
  struct Nav {
    Branch branch;
  };
  // Applies its stage to each element of a list value.
  struct Map {
    Box<Stage> stage;
  };
  using Variant = std::variant<Func, Push, Subcontext, Expr, ExprPush, Agg, Select, Filter, Recall,
                               Spread, Nav, Map>;

  Variant v;

  Stage();  // Stage::Push without a name
  template <class Alt>
  requires TreeAlternative<Alt, Stage, Variant> Stage(Alt&& alt)
      : v(std::forward<Alt>(alt)) {}  // NOLINT(google-explicit-constructor)
  Stage(const Stage& other);
  Stage(Stage&& other) noexcept;
  Stage& operator=(const Stage& other);
  Stage& operator=(Stage&& other) noexcept;
  ~Stage();

  StageKind kind() const { return static_cast<StageKind>(v.index()); }
};

// One arm of a value match.
struct MatchArm {
  Expr pattern;
  bool regex = false;
  Expr result;
};

enum class InterpSegmentKind : std::uint8_t {
  Text,
  Expr,
};

// A literal run or a hole of an interpolated text.
struct InterpSegment {
  struct Text {
    std::string text;
  };
  struct Expr {
    druvo::Expr expr;
  };
  using Variant = std::variant<Text, Expr>;

  Variant v;

  InterpSegment() = default;
  template <class Alt>
  requires TreeAlternative<Alt, InterpSegment, Variant> InterpSegment(Alt&& alt)
      : v(std::forward<Alt>(alt)) {}  // NOLINT(google-explicit-constructor)

  InterpSegmentKind kind() const { return static_cast<InterpSegmentKind>(v.index()); }
};

}  // namespace druvo
