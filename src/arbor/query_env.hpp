#pragma once
// What the parser and the evaluator receive for one call of q: the vault arbor and the instant
// bound as the current time. It is the Arbor they call; the answers that do not depend on the
// tree are fixed here.

#include <cstdint>

#include "druvo/arbor/arbor.hpp"
#include "src/arbor/vault_arbor.hpp"

namespace kiv {

class QueryEnv final : public druvo::Arbor {
 public:
  // `arbor` must outlive the environment.
  QueryEnv(const VaultArbor& arbor, std::int64_t now_secs, std::uint32_t now_nanos)
      : arbor_(arbor), now_secs_(now_secs), now_nanos_(now_nanos) {}

  const VaultArbor& arbor() const { return arbor_; }

  NodeId root() const override { return 0; }
  std::span<const NodeId> children(NodeId node) const override { return arbor_.children_of(node); }
  std::optional<std::string_view> name(NodeId node) const override { return arbor_.name(node); }
  std::optional<NodeId> parent(NodeId node) const override { return arbor_.parent(node); }
  std::span<const std::string> traits(NodeId node) const override { return arbor_.traits(node); }
  std::optional<druvo::Value> property(NodeId node, std::string_view name) const override {
    return arbor_.property(node, name);
  }
  std::vector<NodeId> children_named(NodeId node, std::string_view name) const override {
    return arbor_.children_named(node, name);
  }
  std::optional<druvo::Value> content(NodeId node) const override { return arbor_.content(node); }
  std::optional<druvo::Value> metadata(NodeId node, std::string_view key) const override {
    return arbor_.metadata(node, key);
  }
  std::span<const EdgeLink> edges_out(NodeId node) const override {
    return arbor_.edges_out_of(node);
  }
  std::span<const EdgeLink> edges_in(NodeId node) const override { return arbor_.edges_into(node); }
  // The vault arbor has no named relations.
  std::optional<NodeId> resolve(NodeId, std::string_view,
                                std::optional<std::string_view>) const override {
    return std::nullopt;
  }
  std::optional<druvo::Value> edge_property(NodeId from, std::string_view label, NodeId to,
                                            std::string_view name) const override {
    return arbor_.edge_property(from, label, to, name);
  }
  std::uint64_t max_repeat() const override { return 32; }
  // q never runs shell stages, whatever a macro asks.
  bool allow_shell() const override { return false; }
  std::optional<druvo::CurrentInstant> now() const override {
    return druvo::CurrentInstant{now_secs_, now_nanos_};
  }
  druvo::Provenance provenance(NodeId) const override { return {}; }
  std::optional<druvo::ResolvedUnit> unit(std::string_view unit) const override;

 private:
  const VaultArbor& arbor_;
  std::int64_t now_secs_;
  std::uint32_t now_nanos_;
};

}  // namespace kiv
