#pragma once
// The road of one call of q, without Python: configuration, vault, model (at the head or `at`),
// arbor, current instant, query. Everything it opens is released before it returns, on every
// exit, in reverse order of creation: arbor, model, options, then the vault with its
// configuration. Nothing is kept from one call to the next.

#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "druvo/value/value.hpp"
#include "src/driver/driver_error.hpp"

namespace kiv {

// The five argument texts of q; absent stands for an omitted (or None) keyword.
struct QueryRequest {
  std::string expr;
  std::optional<std::string> config;
  std::optional<std::string> profile;  // carried to the model loader, which covers every profile
  std::optional<std::string> at;
  std::optional<std::string> now;
};

// A node result as the nodes' display strings (made while the arbor is alive), or the values of
// a value result, in result order.
struct QueryAnswer {
  using Displays = std::vector<std::string>;
  using Values = std::vector<druvo::Value>;
  std::variant<Displays, Values> items;

  bool is_nodes() const { return items.index() == 0; }
  const Displays& displays() const { return std::get<Displays>(items); }
  const Values& values() const { return std::get<Values>(items); }
};

// The first failure on the road ends it: a missing vault is reported before a bad `now`, and a
// bad `now` before a bad expression.
std::expected<QueryAnswer, DriverError> run_query(const QueryRequest& request);

}  // namespace kiv
