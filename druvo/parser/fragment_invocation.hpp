#pragma once
// What every invocation of a fragment or macro does before its position decides what the
// definition becomes: the reference is read, its name looked up, and "!" checked against the
// definition; and the bound copies that a fragment splices into the tree being built.
//
// Fragments are purely syntactic: an invocation copies the definition's body, replaces its
// parameters by the arguments and splices the result in place, so evaluation never meets a
// fragment. Every invocation takes one unit of the parser's shared nesting budget while it is
// read (its arguments may hold further references), and every copy draws its size from the
// shared splice budget before it is made.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/fragment.hpp"
#include "druvo/parser/parse_quantifier.hpp"
#include "druvo/parser/parser.hpp"
#include "druvo/parser/substitute_params.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

// A reference being invoked. Move-only: it holds the unit of nesting budget until it is done.
struct Invocation {
  ScopedCount budget;
  FragmentRef ref;
  // The entry in the parser's fragments, which do not change while a reference is invoked.
  const Fragment* definition = nullptr;

  const std::string& name() const { return ref.name; }
  FragmentBodyKind kind() const { return definition->body.kind(); }
};

// "&" is current: reads the reference and looks it up; a name not in the table fails with
// "unknown fragment '&{}'".
std::expected<Invocation, QueryError> read_invocation(Parser& parser);

// A data-aware macro must be invoked with "!" and nothing else may be.
std::expected<void, QueryError> check_invocation_bang(const Invocation& invocation);

// read_invocation, then check_invocation_bang: the preamble at path positions. After a pipe
// and in operand position a repetition is refused between the two.
std::expected<Invocation, QueryError> begin_invocation(Parser& parser);

// Binds the reference's arguments (consumed) to the definition's parameters.
std::expected<ParamBinding, QueryError> bind_invocation(Invocation& invocation);

// The repetition written on the reference's name, as a quantifier.
std::optional<Quantifier> name_repetition(const FragmentRef& ref);

// Inside a bracket predicate, a spliced step walking a reverse resolution "<--" (also inside
// group alternatives) fails, as a written one does: it would scan the whole arbor per node.
std::expected<void, QueryError> refuse_reverse_resolution(bool inside_predicate,
                                                          std::string_view name,
                                                          const std::vector<Step>& steps);

// Draws from the splice budget the size `body` will have once `binding` is substituted.
std::expected<void, QueryError> charge_splice(Parser& parser, const Query& body,
                                              const ParamBinding& binding);
std::expected<void, QueryError> charge_splice(Parser& parser, const std::vector<Stage>& body,
                                              const ParamBinding& binding);
std::expected<void, QueryError> charge_splice(Parser& parser, const std::vector<Predicate>& body,
                                              const ParamBinding& binding);

// Charged, copied and substituted (the binding serving as both tables): the body as it is
// spliced.
std::expected<Query, QueryError> bound_copy(Parser& parser, const Query& body,
                                            const ParamBinding& binding);
std::expected<std::vector<Stage>, QueryError> bound_copy(Parser& parser,
                                                         const std::vector<Stage>& body,
                                                         const ParamBinding& binding);
std::expected<std::vector<Predicate>, QueryError> bound_copy(Parser& parser,
                                                             const std::vector<Predicate>& body,
                                                             const ParamBinding& binding);

// The expression predicates of a list, substituted in place.
void substitute_predicates(std::vector<Predicate>& predicates, const ParamBinding& binding);

}  // namespace druvo
