#pragma once
// Fixture vaults for the arbor tests: facts written with mkvault into a fresh vault, the model
// loaded at the head, and the arbor built over it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "src/arbor/build_arbor.hpp"
#include "src/arbor/node_display.hpp"
#include "src/arbor/query_env.hpp"
#include "src/facts/load_model.hpp"
#include "src/facts/open_configured_vault.hpp"
#include "tests/druvo/printers.hpp"
#include "tests/vault/temp_dir.hpp"
#include "tests/vault/vault_fixture.hpp"

namespace kiv::arbor_test {

// A copy of what an arbor's view shows, for comparisons in tests.
template <class T>
std::vector<T> listed(std::span<const T> view) {
  return std::vector<T>(view.begin(), view.end());
}

// A version-7 id text whose last two digits are `n` (decimal digits, so they sort as written).
inline std::string entry(int n) {
  std::string text = "01890a5d-ac96-7000-8000-0000000000";
  text += static_cast<char>('0' + n / 10);
  text += static_cast<char>('0' + n % 10);
  return text;
}

// A jot/index body: the given members over empty defaults for every required one.
inline std::string index_body(const std::map<std::string, std::string>& members) {
  std::map<std::string, std::string> all = {
      {"jots_version", R"("1")"},
      {"tags", "[]"},
      {"categories", "[]"},
      {"references", "[]"},
      {"unresolved_references", "[]"},
      {"file_references", "[]"},
      {"cross_file_references", "[]"},
      {"resources", "[]"},
      {"inter_jot_resources", "[]"},
      {"urls", "[]"},
      {"bookmarks", "[]"},
      {"todos", "[]"},
      {"diagnostics_count", "0"},
  };
  for (const auto& [key, value] : members) all[key] = value;
  std::string body = "{";
  for (const auto& [key, value] : all) {
    if (body.size() > 1) body += ',';
    body += '"' + key + "\":" + value;
  }
  return body + "}";
}

// One state of a description under construction.
struct StateSpec {
  std::vector<std::string> facts;
  std::vector<std::string> blobs;

  void add(const std::string& kind, const std::string& id, const std::string& body) {
    facts.push_back(vault_test::fact(kind, id, body));
  }
  void path(const std::string& id, const std::string& path) {
    add("core/path", id, R"({"path":")" + path + R"(","linked":true})");
  }
  // A blob given as JSON members ("text":... or "base64":...) and the entry's blob-ref to it.
  void content(const std::string& id, const std::string& blob_members) {
    const std::string name = "blob-" + id;
    blobs.push_back(R"({"name":")" + name + R"(",)" + blob_members + "}");
    add("core/blob-ref", id,
        R"({"blob":{"$blob":")" + name + R"("},"size":{"$size":")" + name + R"("}})");
  }
  void profile(const std::string& id, const std::string& body, const std::string& name) {
    add("kiv/profile", id, body);
    path(id, "profiles/" + name);
  }
  void jot(const std::string& id, const std::string& profile, int number, const std::string& ext,
           const std::string& path_text) {
    add("kiv/id", id,
        R"({"profile":")" + profile + R"(","id":)" + std::to_string(number) + R"(,"ext":")" + ext +
            R"("})");
    path(id, path_text);
  }
};

inline std::string describe(const std::vector<StateSpec>& states) {
  std::string text = R"({"states":[)";
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (i) text += ',';
    text += R"({"blobs":[)";
    for (std::size_t b = 0; b < states[i].blobs.size(); ++b) {
      if (b) text += ',';
      text += states[i].blobs[b];
    }
    text += R"(],"facts":[)";
    for (std::size_t f = 0; f < states[i].facts.size(); ++f) {
      if (f) text += ',';
      text += states[i].facts[f];
    }
    text += "]}";
  }
  return text + "]}";
}

// The vault, its model and the arbor, kept together for a test or a suite.
class LoadedArbor {
 public:
  explicit LoadedArbor(std::vector<StateSpec> states) {
    if (states.empty()) states.emplace_back();
    states.front().add("kiv/vault", entry(1), R"({"protocol":"1.0-draft.5"})");
    vault_test::write_fixture(describe(states), dir_.path());
    Config config;
    config.vault = dir_.path().string();
    auto opened = open_configured_vault(std::move(config));
    if (!opened) throw std::runtime_error(opened.error().message());
    vault_ = std::make_unique<ConfiguredVault>(std::move(*opened));
    auto model = load_model(vault_->vault, LoadOptions{});
    if (!model) throw std::runtime_error(model.error().message());
    model_ = std::make_unique<Model>(std::move(*model));
    arbor_ = std::make_unique<VaultArbor>(build_arbor(*model_));
    env_ = std::make_unique<QueryEnv>(*arbor_, 1'700'000'000, 5);
  }

  const Model& model() const { return *model_; }
  const VaultArbor& tree() const { return *arbor_; }
  const QueryEnv& env() const { return *env_; }

  std::vector<std::string> displays(const std::vector<NodeId>& nodes) const {
    std::vector<std::string> out;
    for (NodeId node : nodes) out.push_back(node_display(*arbor_, node));
    return out;
  }
  std::vector<std::string> all_displays() const {
    std::vector<std::string> out;
    for (NodeId node = 0; node < arbor_->size(); ++node) out.push_back(node_display(*arbor_, node));
    return out;
  }

 private:
  vault_test::TempDir dir_;
  std::unique_ptr<ConfiguredVault> vault_;
  std::unique_ptr<Model> model_;
  std::unique_ptr<VaultArbor> arbor_;
  std::unique_ptr<QueryEnv> env_;
};

}  // namespace kiv::arbor_test
