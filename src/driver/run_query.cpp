#include "src/driver/run_query.hpp"

#include <utility>

#include "src/arbor/build_arbor.hpp"
#include "src/arbor/node_display.hpp"
#include "src/arbor/query_env.hpp"
#include "src/config/config.hpp"
#include "src/driver/bind_now.hpp"
#include "src/driver/parse_and_run.hpp"
#include "src/driver/release_call_memory.hpp"
#include "src/facts/load_model.hpp"
#include "src/facts/load_options.hpp"
#include "src/facts/open_configured_vault.hpp"
#include "vault/cartulor/vault/index_reads.hpp"

namespace kiv {

namespace {

std::unexpected<DriverError> fail(auto cause) {
  return std::unexpected(DriverError{std::move(cause)});
}

QueryAnswer answer_of(druvo::QueryResult result, const VaultArbor& arbor) {
  if (!result.is_nodes()) return {std::move(result.values())};
  QueryAnswer::Displays displays;
  displays.reserve(result.nodes().size());
  for (NodeId node : result.nodes()) displays.push_back(node_display(arbor, node));
  return {std::move(displays)};
}

std::expected<QueryAnswer, DriverError> run_in_scope(const QueryRequest& request) {
  // The locals are declared in the order of the road, so that they are destroyed in reverse.
  std::expected<Config, AppError> config =
      request.config ? load_config_file(*request.config) : load_config();
  if (!config) return fail(std::move(config.error()));

  std::expected<ConfiguredVault, AppError> vault = open_configured_vault(std::move(*config));
  if (!vault) return fail(std::move(vault.error()));

  // Every read of the index in this call, the model's and each content read, in one transaction.
  std::expected<vault::cartulor::IndexReads, vault::cartulor::VaultError> reads =
      vault::cartulor::IndexReads::begin(vault->vault);
  if (!reads) return fail(AppError::from_vault_error(std::move(reads.error())));

  const LoadOptions options{request.profile, request.at};
  std::expected<Model, AppError> model = load_model(vault->vault, options);
  if (!model) return fail(std::move(model.error()));

  const VaultArbor arbor = build_arbor(*model);

  const std::expected<BoundNow, BadNowInstant> now = bind_now(request.now);
  if (!now) return fail(now.error());
  const QueryEnv env(arbor, now->secs, now->nanos);

  std::expected<druvo::QueryResult, druvo::QueryError> result = parse_and_run(request.expr, env);
  if (!result) return fail(std::move(result.error()));
  return answer_of(std::move(*result), arbor);
}

}  // namespace

std::expected<QueryAnswer, DriverError> run_query(const QueryRequest& request) {
  auto answer = run_in_scope(request);
  // The tree, the model, the vault and the configuration are gone by now; only the answer stays.
  release_call_memory();
  return answer;
}

}  // namespace kiv
