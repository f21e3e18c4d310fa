/*
 * Enters a nesting level before parsing the step, so a refused level ends it first.
 */
#include "druvo/parser/step_at_depth.hpp"

#include "druvo/parser/parse_step.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

std::expected<Step, QueryError> step_at_depth(Parser& parser) {
  auto level = KIV_TRY(parser.enter_nested());
  return parse_step(parser);
}

}  // namespace druvo
