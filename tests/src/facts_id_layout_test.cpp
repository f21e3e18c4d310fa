// Models loaded from vaults whose entry ids share their tails (counters in the first bytes) or
// their heads (counters in the last bytes) must cost what random ids cost: every entry-keyed
// table of the model is counted for the probes a lookup of each of its keys takes, and those
// stay within a small constant per key, however the ids are laid out.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "src/facts/load_model.hpp"
#include "tests/vault/temp_dir.hpp"
#include "tools/mkvault/synthetic_vault.hpp"
#include "vault/cartulor/vault/open_vault.hpp"

namespace kiv {
namespace {

struct Layout {
  const char* name;
  bool sequential_ids;
  bool shared_head_ids;
};

// Keys and probes over every entry-keyed table of the model.
struct ProbeCount {
  std::size_t keys = 0;
  std::size_t probes = 0;

  template <typename Table>
  void add(const Table& table) {
    keys += table.size();
    probes += table.probes_to_find_all();
  }
};

ProbeCount count_probes(const Model& model) {
  ProbeCount count;
  count.add(model.lookup_tables.first_extraction_by_entry);
  count.add(model.entries_with_path);
  count.add(model.space_file_of_entry);
  count.add(model.idents);
  count.add(model.births);
  count.add(model.parsed_indexes);
  count.add(model.applied_overlays);
  count.add(model.obsidian_indexes);
  count.add(model.counters);
  count.add(model.attachments);
  count.add(model.mime_types);
  count.add(model.content_blobs);
  count.add(model.blob_ref_ns);
  return count;
}

TEST(ModelIdLayouts, EntryTablesStayLinearForIdsSharingTailsOrHeads) {
  const Layout layouts[] = {
      {"random ids", false, false},
      {"ids sharing their last bytes", true, false},
      {"ids sharing their first bytes", false, true},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    vault_test::TempDir dir;
    mkvault::SyntheticOptions options{500, 3, layout.sequential_ids};
    options.shared_head_ids = layout.shared_head_ids;
    if (!mkvault::write_synthetic_vault(options, dir.path())) {
      ADD_FAILURE() << "the synthetic vault could not be written";
      continue;
    }
    auto vault = vault::cartulor::open_vault(dir.path());
    EXPECT_TRUE(vault) << vault.error().message();
    if (!vault) continue;
    auto model = load_model(*vault, LoadOptions{});
    EXPECT_TRUE(model) << model.error().message();
    if (!model) continue;

    const ProbeCount count = count_probes(*model);
    EXPECT_GT(count.keys, 500u * 4);
    // Uniform hashing at half load averages about 1.5 probes per key; ids flooding one region
    // of a table would need hundreds.
    EXPECT_LT(count.probes, count.keys * 3)
        << count.probes << " probes for " << count.keys << " keys";
  }
}

}  // namespace
}  // namespace kiv
