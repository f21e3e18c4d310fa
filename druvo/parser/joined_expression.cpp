/*
 * Parses a union as the driver, then appends one more union to it for each "<=>" that follows, and
 * finally hands the last one's pipeline to the driver.
 */
#include "druvo/parser/joined_expression.hpp"

#include <iterator>

#include "druvo/parser/parse_union.hpp"
#include "platform/expected/propagate.hpp"

namespace druvo {

std::expected<void, QueryError> append_joined(Query& driver, Query joined, bool outer) {
  if (!joined.correlations.empty()) {
    return fail(
        "a joined expression cannot itself carry a correlation \u2014 chains are flat; splice a "
        "chain-carrying fragment at driver position");
  }
  joined.outer = outer;
  driver.correlations.push_back(std::move(joined));
  return {};
}

void move_trailing_pipeline(Query& driver) {
  // Without a join the pipeline already belongs to the driver, and back() would have no element to
  // return.
  if (driver.correlations.empty()) return;
  std::vector<Stage>& trailing = driver.correlations.back().pipeline;
  driver.pipeline.insert(driver.pipeline.end(), std::make_move_iterator(trailing.begin()),
                         std::make_move_iterator(trailing.end()));
  // Moving the stages out leaves emptied elements behind, so the list itself has to be cleared.
  trailing.clear();
}

std::expected<Query, QueryError> parse_joined_expression(Parser& parser) {
  auto driver = parse_union(parser);
  if (!driver) return driver;
  while (parser.at(TokenKind::Correlate)) {
    parser.advance();
    bool outer = parser.at(TokenKind::Question);
    if (outer) parser.advance();
    auto joined = parse_union(parser);
    if (!joined) return joined;
    KIV_TRY_VOID(append_joined(*driver, std::move(*joined), outer));
  }
  // Done after the loop because the last joined expression is not known before. In "A <=> B | s
  // <=> C | t", stage s stays with B while t moves to the driver.
  move_trailing_pipeline(*driver);
  return driver;
}

}  // namespace druvo
