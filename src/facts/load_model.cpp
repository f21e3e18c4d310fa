/*
 * Resolves the optional state reference, builds the model at that state, and hands the model out
 * only once check_vault_protocol accepts it; the first step that fails ends the call with its
 * error.
 */
#include "src/facts/load_model.hpp"

#include <optional>
#include <utility>

#include "platform/expected/propagate.hpp"
#include "src/facts/build_model.hpp"
#include "src/facts/check_vault_protocol.hpp"
#include "vault/cartulor/stateref/resolve_stateref.hpp"

namespace kiv {

std::expected<Model, AppError> load_model(const vault::cartulor::Vault& vault,
                                          const LoadOptions& options) {
  std::optional<vault::hordel::Hash> state;
  if (options.at) {
    auto resolved = KIV_TRY_MAP(vault::cartulor::resolve_stateref(vault, *options.at),
                                AppError::from_vault_error);
    state = resolved;
  }
  // An empty `state` asks for the head.
  auto model = build_model(vault, state);
  if (!model) return std::unexpected(std::move(model.error()));
  KIV_TRY_VOID(check_vault_protocol(*model));
  return model;
}

}  // namespace kiv
