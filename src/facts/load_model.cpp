#include "src/facts/load_model.hpp"

#include <optional>
#include <utility>

#include "src/facts/build_model.hpp"
#include "src/facts/check_vault_protocol.hpp"
#include "vault/cartulor/stateref/resolve_stateref.hpp"

namespace kiv {

std::expected<Model, AppError> load_model(const vault::cartulor::Vault& vault,
                                          const LoadOptions& options) {
  std::optional<vault::hordel::Hash> state;
  if (options.at) {
    auto resolved = vault::cartulor::resolve_stateref(vault, *options.at);
    if (!resolved) return std::unexpected(AppError::from_vault_error(std::move(resolved.error())));
    state = *resolved;
  }
  auto model = build_model(vault, state);
  if (!model) return std::unexpected(std::move(model.error()));
  if (auto checked = check_vault_protocol(*model); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  return model;
}

}  // namespace kiv
