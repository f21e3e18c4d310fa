#include "druvo/parser/step_at_depth.hpp"

#include "druvo/parser/parse_step.hpp"

namespace druvo {

std::expected<Step, QueryError> step_at_depth(Parser& parser) {
  auto level = parser.enter_nested();
  if (!level) return std::unexpected(std::move(level.error()));
  return parse_step(parser);
}

}  // namespace druvo
