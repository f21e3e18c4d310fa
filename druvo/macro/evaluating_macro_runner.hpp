#pragma once
// The macro runner that evaluates: a body runs over the expansion arbor of its arguments, with
// the dataset mounted as "/data" for a data-aware macro. A body may not run the sh(...) stage
// unless the dataset allows a shell, which the vault arbor never does.

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/arbor/arbor.hpp"
#include "druvo/lexer/query_error.hpp"
#include "druvo/parser/macro_runner.hpp"
#include "druvo/syntax/syntax_tree.hpp"

namespace druvo {

class EvaluatingMacroRunner final : public MacroRunner {
 public:
  // `data` is the dataset data-aware macros expand over, or null when there is none; it must
  // outlive the runner.
  explicit EvaluatingMacroRunner(const Arbor* data) : data_(data) {}

  std::expected<std::vector<std::string>, QueryError> run(std::string_view name, const Query& body,
                                                          std::span<const MacroArgument> arguments,
                                                          bool data_aware) const override;

 private:
  const Arbor* data_;
};

}  // namespace druvo
