/*
 * Moves each argument into a map under the parameter at the same position, once the counts are
 * known to agree; that check keeps args[i] in range.
 */
#include "druvo/parser/bind_fragment_args.hpp"

#include <utility>

namespace druvo {

std::expected<ParamBinding, QueryError> bind_fragment_args(std::string_view fragment,
                                                           const std::vector<std::string>& params,
                                                           std::vector<Expr> args) {
  if (args.size() != params.size()) {
    return std::unexpected(QueryError::parse("fragment '&" + std::string(fragment) + "' takes " +
                                             std::to_string(params.size()) + " argument(s), got " +
                                             std::to_string(args.size())));
  }
  ParamBinding binding;
  for (std::size_t i = 0; i < params.size(); ++i) {
    // Plain insertion would keep the first argument of a repeated parameter; with params a, a and
    // arguments 1, 2 this leaves a bound to 2.
    binding.insert_or_assign(params[i], std::move(args[i]));
  }
  return binding;
}

}  // namespace druvo
