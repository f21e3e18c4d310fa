/*
 * Writes a made-up vault whose content follows from the options alone, the seed above all.
 * write_synthetic_vault opens the store and runs a Generator, which goes state by state: it writes
 * facts and content blobs as deposits, collects the fact hashes, and closes the state with a blob
 * that lists them and names the previous state. The head file comes last. All choices come from
 * one Random, so adding, dropping or reordering a single draw changes everything generated after
 * it. Jots, space files and attachments are remembered as they are written, so that later ones can
 * refer to them.
 */
#include "tools/mkvault/synthetic_vault.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/value.hpp"
#include "platform/json/write_compact.hpp"
#include "tools/mkvault/description.hpp"
#include "tools/mkvault/vault_writer.hpp"
#include "tools/mkvault/write_deposit.hpp"
#include "vault/binstow/object_store.hpp"

namespace mkvault {

namespace {

using platform::json::Array;
using platform::json::Object;
using platform::json::Value;

// An upper bound, not an exact size: run() rounds the number of states up and spreads the jots
// evenly over them.
constexpr std::size_t kJotsPerState = 100;
constexpr std::int64_t kStateGapNs = 6LL * 3600 * 1'000'000'000;  // six hours between states
constexpr std::int64_t kDayNs = 24LL * 3600 * 1'000'000'000;

// SplitMix64: a fixed, portable sequence for a seed. The standard distributions are not the same
// on every library, so numbers are drawn from it directly.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}

  // The state moves on by a fixed step and the output is a mix of it, so the n-th number depends
  // only on the seed and n. The constants and shifts are part of what a seed means: changing one
  // changes every vault.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n) for n > 0; the modulo bias is far below anything a benchmark notices.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // Both ends are included: between(1, 3) is 1 + below(3), so 1, 2 or 3. `high` must not be less
  // than `low`, or the unsigned difference wraps.
  std::size_t between(std::size_t low, std::size_t high) { return low + below(high - low + 1); }
  bool percent(unsigned chance) { return below(100) < chance; }
  // Favours small indices (the smaller of two draws), as popular tags and categories are few.
  std::size_t skewed(std::size_t n) {
    // With n = 48, index 0 comes up with chance 1 - (47/48)^2, about 4.1 percent, against 2.1
    // percent for a single draw. Each call uses up two numbers.
    const std::size_t a = below(n);
    const std::size_t b = below(n);
    return a < b ? a : b;
  }

 private:
  std::uint64_t state_;
};

// The order matters: skewed draws favour the words at the front, and category() takes its top
// level from the first twelve.
constexpr std::array<std::string_view, 48> kWords = {
    "alpha",   "budget",  "garden",  "kitchen", "meeting",   "travel", "reading", "design",
    "review",  "client",  "invoice", "health",  "running",   "python", "rust",    "sqlite",
    "paper",   "draft",   "idea",    "family",  "school",    "music",  "movie",   "recipe",
    "house",   "repair",  "tax",     "bank",    "insurance", "car",    "bike",    "holiday",
    "project", "release", "bug",     "roadmap", "hiring",    "notes",  "journal", "book",
    "article", "podcast", "course",  "lecture", "thesis",    "data",   "model",   "server"};

constexpr std::array<std::string_view, 10> kActions = {"call", "email", "buy",  "read", "write",
                                                       "fix",  "plan",  "book", "pay",  "check"};

constexpr std::array<std::string_view, 4> kRelations = {"link", "see-also", "source", "embed"};

struct ProfileSpec {
  std::string_view name;
  unsigned weight;  // share of the jots, in percent
  bool frozen;
};

// The weights must add up to 100 for pick_profile, here 40 + 25 + 30 + 5. The order also fixes the
// index under which the Generator keeps each profile's entry and count.
constexpr std::array<ProfileSpec, 4> kProfiles = {
    {{"work", 40, false}, {"home", 25, false}, {"research", 30, false}, {"archive", 5, true}}};

// Lower-case and of fixed width, filled from the right: hex(10, 4) is "000a". Digits that do not
// fit are dropped at the high end, so hex(0x1234, 2) is "34".
std::string hex(std::uint64_t value, int digits) {
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) {
    out[static_cast<std::size_t>(i)] = "0123456789abcdef"[value & 15];
  }
  return out;
}

std::string word(Random& random) {
  return std::string(kWords[random.below(kWords.size())]);
}

// `count` words joined by `separator`, drawn in order: a single expression such as
// word(r) + word(r) would leave the order of the draws to the compiler.
std::string words(Random& random, std::size_t count, std::string_view separator = " ") {
  std::string text;
  for (std::size_t k = 0; k < count; ++k) {
    if (k) text += separator;
    text += word(random);
  }
  return text;
}

std::string tag(Random& random) {
  // A few hundred tags, the first words much more common; some nested with "/".
  const std::size_t k = random.skewed(kWords.size() * 6);
  // k lies in [0, 288). Below 48 it is a plain word; above, the remainder picks the first part and
  // the quotient, 1 to 5, the second. For k = 100 that is word 4 and word 2: "meeting/garden".
  std::string text(kWords[k % kWords.size()]);
  if (k >= kWords.size()) text += "/" + std::string(kWords[(k / kWords.size()) % kWords.size()]);
  return text;
}

// One to three levels joined by "::", such as "garden::bank". The top level has just twelve
// choices, so many categories share a root.
std::string category(Random& random) {
  const std::size_t depth = random.between(1, 3);
  std::string text;
  for (std::size_t level = 0; level < depth; ++level) {
    if (level) text += "::";
    text += kWords[random.skewed(level == 0 ? 12 : kWords.size())];
  }
  return text;
}

std::string date_text(std::int64_t ns) {
  // Days since the epoch to a civil date (Howard Hinnant's algorithm), for due dates.
  std::int64_t z = ns / kDayNs + 719468;
  // The count starts at 1 March of year 0, in eras of 400 years or 146097 days. For kFirstStateNs,
  // day 19675 since 1970 becomes z = 739143, which gives era 5, doe 8658, yoe 23 and doy 258, then
  // mp 8 and day 14: 2023-11-14.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March, so that a leap day falls at the end of the year: mp 0 is March
  // and mp 10 is January. January and February thus belong to the next civil year, which the + 1
  // below makes up for.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  const auto two = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  return std::to_string(year) + "-" + two(month) + "-" + two(day);
}

Value optional_text(std::optional<std::string> text) {
  return text ? Value(std::move(*text)) : Value(nullptr);
}

// What later writes need to know of a jot: references use its id, and write_jot_index uses the id
// and ext to write it again.
struct Jot {
  std::string id;  // entry id text
  std::string profile;
  std::int64_t number = 0;
  std::string ext;
};

struct Attachment {
  std::string jot;  // the owner's entry id text
  std::string filename;
};

// Writes the deposits of one vault, state by state; the first failure is kept and every later
// write skipped, so the generating code reads straight through.
class Generator {
 public:
  Generator(const SyntheticOptions& options, std::filesystem::path cella)
      : options_(options), random_(options.seed), cella_(std::move(cella)) {}

  // To be called once per Generator: it builds on the member vectors and moves the summary out at
  // the end.
  std::expected<SyntheticSummary, std::string> run() {
    // Rounds up, with at least one state: 250 jots make 3 states, and 0 jots still make one that
    // holds the setup and the counters.
    const std::size_t states =
        std::max<std::size_t>(1, (options_.jots + kJotsPerState - 1) / kJotsPerState);
    jots_.reserve(options_.jots);
    std::optional<std::string> previous;
    std::size_t next_jot = 0;
    for (std::size_t s = 0; s < states; ++s) {
      // Set before anything of the state is written, since new ids, creation times, due dates and
      // the state blob all read it.
      now_ns_ = kFirstStateNs + static_cast<std::int64_t>(s) * kStateGapNs;
      // The setup has to precede the first jot, because it creates the per-profile counts that
      // write_jot increments.
      if (s == 0) write_setup();
      // The running total after this state, not a share: 250 jots in 3 states end at 83, 166 and
      // 250. Multiplying before dividing makes the last total exactly options_.jots.
      const std::size_t end = options_.jots * (s + 1) / states;
      // Space files keep pace with the jots: one per twenty.
      const std::size_t files_end = end / 20;
      while (space_files_.size() < files_end) write_space_file();
      // Runs before this state's new jots are added, so only jots of earlier states are edited.
      // below(11) gives 0 to 10 edits, and `false` keeps them out of the entry counts.
      if (s > 0) {
        // Edited jots are indexed again: about five per state.
        for (std::size_t k = random_.below(11); k > 0 && !jots_.empty(); --k) {
          write_jot_index(random_.below(jots_.size()), false);
        }
      }
      while (next_jot < end) write_jot(next_jot++);
      // Counters are written once, after the last jot, when the counts are final.
      if (s + 1 == states) write_counters();
      // The one place where a failure kept by fact() or content() comes out. It must stand before
      // the state blob, or a state could be written that lacks some of its facts.
      if (error_) return std::unexpected(*error_);

      // The first state has a JSON null here; each later one has the hex hash of the state before
      // it. That is why the states must be written in order.
      const Value chain_previous = previous ? Value(*previous) : Value(nullptr);
      auto hash = write_deposit(cella_, state_blob_text(chain_previous, state_facts_, now_ns_),
                                Damage::None);
      if (!hash) return std::unexpected(hash.error());
      previous = hash->to_hex();
      summary_.facts += state_facts_.size();
      state_facts_.clear();
    }
    // The head file is written only after every deposit has succeeded, so it does not name a state
    // that is missing. `previous` is set by now because the loop ran at least once.
    summary_.states = states;
    summary_.head = *previous;
    const auto path = cella_ / "pinakes" / "head";
    // Opening the file does not create directories, so "pinakes" must exist by now.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(summary_.head.data(), static_cast<std::streamsize>(summary_.head.size()));
    // Closing flushes, so a write that fails only at that point still shows in the check that
    // follows.
    out.close();
    if (!out) return std::unexpected("cannot write " + path.string());
    return std::move(summary_);
  }

 private:
  // A version-7 UUID text whose timestamp is the current state's time.
  std::string new_entry() {
    // Steps back by a random part of the six-hour gap, up to 21,599,999 ms, so the ids of one
    // state spread over the time before it.
    const auto ms = static_cast<std::uint64_t>(now_ns_ / 1'000'000) -
                    random_.below(static_cast<std::size_t>(kStateGapNs / 1'000'000));
    const std::uint64_t tail = random_.next();
    const std::uint64_t version_bits = random_.next();
    // The draws above are made either way, so that the rest of the vault stays the same.
    if (options_.sequential_ids) return hex(++entries_made_, 8) + "-0000-7000-8000-000000000000";
    // Everything up to the last group is the same in all ids; only the final twelve digits count
    // up, from 000000000001.
    if (options_.shared_head_ids) return "01890a5d-ac96-7000-8000-" + hex(++entries_made_, 12);
    // The 48-bit time is split into 8 and 4 digits: 1,700,000,000,000 ms gives "018bcfe5-6800".
    // Then come the version digit 7 and 12 random bits. The top 14 bits of `tail` with 0x8000 set
    // give a variant digit from 8 to b, and its low 48 bits fill the last group, so no random bit
    // is used twice.
    return hex(ms >> 16, 8) + "-" + hex(ms & 0xffff, 4) + "-7" + hex(version_bits & 0xfff, 3) +
           "-" + hex(0x8000 | (tail >> 50), 4) + "-" + hex(tail & 0xffffffffffffULL, 12);
  }

  // `first_of_entry` is false for a later fact of a kind that the entry already has.
  void fact(std::string_view kind, const std::string& entry, const Object& body,
            bool first_of_entry = true) {
    // After a failure nothing more is written, but the callers go on drawing and building until
    // run() checks error_.
    if (error_) return;
    auto hash = write_deposit(cella_, fact_blob_text(kind, entry, body), Damage::None);
    if (!hash) {
      error_ = hash.error();
      return;
    }
    // Listed and counted only once the deposit is stored. The order of the calls is the order of
    // the facts in the state blob.
    state_facts_.push_back(hash->to_hex());
    ++summary_.facts_by_kind[std::string(kind)];
    if (first_of_entry) ++summary_.entries_by_kind[std::string(kind)];
  }

  // Stores the content and states it: the blob reference, with its MIME type when given.
  void content(const std::string& entry, const std::string& bytes, bool first_of_entry = true) {
    if (error_) return;
    // The bytes are stored before the fact that refers to them by hash. The fact holds only hash
    // and length; a MIME type is a separate core/mime fact that the caller adds. content_blobs
    // counts calls, so equal bytes count again.
    auto hash = write_deposit(cella_, bytes, Damage::None);
    if (!hash) {
      error_ = hash.error();
      return;
    }
    ++summary_.content_blobs;
    fact("core/blob-ref", entry, Object{{"blob", hash->to_hex()}, {"size", bytes.size()}},
         first_of_entry);
  }

  void path(const std::string& entry, std::string text) {
    fact("core/path", entry, Object{{"path", std::move(text)}, {"linked", true}});
  }

  void write_setup() {
    fact("kiv/vault", new_entry(), Object{{"protocol", "0.5"}});
    // The first pair spells out its type so that the braced second one can convert to it. "docs"
    // has no dialect, which optional_text writes as a JSON null.
    for (const auto& [name, dialect] :
         {std::pair<std::string_view, std::optional<std::string>>{"notes", "obsidian"},
          {"docs", std::nullopt}}) {
      const std::string entry = new_entry();
      fact("kiv/space", entry, Object{{"name", name}, {"dialect", optional_text(dialect)}});
      path(entry, "spaces/" + std::string(name));
    }
    for (const auto& profile : kProfiles) {
      const std::string entry = new_entry();
      const std::string name(profile.name);
      fact("kiv/profile", entry,
           Object{{"name", name},
                  {"default_ext", "md"},
                  {"exclusive", Array{}},
                  {"required", profile.frozen ? Array{} : Array{"jots_version"}},
                  {"jots_frozen", profile.frozen},
                  {"default_space", "notes"},
                  {"parse", Object{{"dialect", "kiv"}, {"todos", true}}}});
      path(entry, "profiles/" + name);
      // Both vectors grow together in the order of kProfiles, so that an index from pick_profile
      // fits all three.
      profile_entries_.push_back(entry);
      profile_counts_.push_back(0);

      const std::string template_entry = new_entry();
      fact("kiv/template", template_entry,
           Object{{"profile", name}, {"name", "daily"}, {"ext", "md"}});
      path(template_entry, "templates/" + name + "/daily.md");
      const std::string query_entry = new_entry();
      fact("kiv/saved-query", query_entry,
           Object{{"profile", name}, {"name", "open-todos"}, {"args", Array{"todo", "--open"}}});
      path(query_entry, "queries/" + name + "/open-todos");
    }
  }

  // Each value is the highest jot number given out in that profile, or 0 where it got no jot. The
  // fact goes on the profile's own entry.
  void write_counters() {
    for (std::size_t p = 0; p < profile_entries_.size(); ++p) {
      fact("kiv/counter", profile_entries_[p], Object{{"value", profile_counts_[p]}});
    }
  }

  // There must be at least one space file, as below(0) would divide by zero; the callers test for
  // that first.
  std::string space_file_path() { return space_files_[random_.below(space_files_.size())]; }

  void write_space_file() {
    const std::string entry = new_entry();
    // The running number makes each path unique even when the words repeat, as in
    // "garden/bank-7.md" for the eighth file.
    const std::string file =
        words(random_, 2, "/") + "-" + std::to_string(space_files_.size()) + ".md";
    Array tags;
    // At least one tag is drawn, since the front matter below reads tags[0].
    for (std::size_t k = random_.between(1, 3); k > 0; --k) tags.emplace_back(tag(random_));
    Array links;
    for (std::size_t k = space_files_.empty() ? 0 : random_.below(4); k > 0; --k) {
      // Links come in two shapes at equal odds, an array or an object. The new file is added to
      // space_files_ only at the end, so its links lead to earlier files and not to itself.
      links.emplace_back(
          random_.percent(50)
              ? Value(Array{"notes", space_file_path(), "link"})
              : Value(Object{{"space", "notes"}, {"path", space_file_path()}, {"as", "link"}}));
    }
    Array tasks;
    for (std::size_t k = random_.below(3); k > 0; --k) {
      const bool done = random_.percent(40);
      const std::string action(kActions[random_.below(kActions.size())]);
      const std::string raw =
          std::string(done ? "- [x] " : "- [ ] ") + action + " " + word(random_);
      tasks.emplace_back(Object{{"raw", raw}, {"done", done}});
    }
    // Has to be built before the tags are moved into the index fact below.
    const std::string bytes = "---\ntags: [" + tags[0].as_string() + "]\n---\n# " + file +
                              "\n\nSome text about " + words(random_, 3) + ".\n";
    content(entry, bytes);
    fact("core/mime", entry, Object{{"mime_type", "text/markdown"}});
    path(entry, "space/notes/" + file);
    // The draws inside this braced list run from left to right by the rules of the language, so
    // their order is fixed. The same draws as plain function arguments would have no such order.
    fact("obsidian/index", entry,
         Object{{"dialect_version", "1"},
                {"tags", std::move(tags)},
                {"categories", random_.percent(30) ? Array{Value(category(random_))} : Array{}},
                {"aliases", random_.percent(20) ? Array{Value(word(random_))} : Array{}},
                {"links", std::move(links)},
                {"unresolved_links", random_.percent(10) ? Array{"missing.md"} : Array{}},
                {"embeds", Array{}},
                {"unresolved_embeds", Array{}},
                {"properties", Object{{"status", random_.percent(50) ? "draft" : "done"},
                                      {"rating", random_.below(6)}}},
                {"tasks", std::move(tasks)}});
    space_files_.push_back(file);
  }

  // An element annotation, added to about one element in four.
  void annotate(Object& element) {
    // The draws after this gate are independent, so an element may gain several members or none. A
    // category ends up on about 0.25 * 0.70, or 17.5 percent, of the elements.
    if (!random_.percent(25)) return;
    if (random_.percent(70)) element.insert_or_assign("category", category(random_));
    if (random_.percent(40)) element.insert_or_assign("tags", Array{Value(tag(random_))});
    if (random_.percent(20)) element.insert_or_assign("bookmark", "b-" + word(random_));
    if (random_.percent(10)) element.insert_or_assign("fragment", "#" + word(random_));
    if (random_.percent(5)) {
      element.insert_or_assign("bookmark_range", Object{{"start", "s"}, {"end", "e"}});
    }
  }

  Value todo() {
    const std::string action(kActions[random_.below(kActions.size())]);
    const std::string description = words(random_, 2);
    const bool done = random_.percent(30);
    const std::string raw = std::string(done ? "- [x] " : "- [ ] ") + action + " " + description;
    const std::uint64_t importance = random_.below(4);
    Value due =
        random_.percent(40)
            ? Value(date_text(now_ns_ + static_cast<std::int64_t>(random_.below(30)) * kDayNs))
            : Value(nullptr);
    Value completed = done ? Value(date_text(now_ns_)) : Value(nullptr);
    if (random_.percent(10)) {
      // The array form, as older indexers wrote it.
      return Value(
          Array{raw, action, description, importance, std::move(due), done, std::move(completed)});
    }
    // Holds the same seven values in the same order as the array form. write_jot_index finds the
    // raw text under "raw" or at position 0, so both shapes must keep it there.
    return Value(Object{{"raw", raw},
                        {"action", action},
                        {"description", description},
                        {"importance", importance},
                        {"due", std::move(due)},
                        {"done", done},
                        {"completed", std::move(completed)}});
  }

  // Gives up to `most` references, each to a jot with a smaller index; the same target may come up
  // twice. Jot 0 has none before it.
  Array references(std::size_t jot, std::size_t most) {
    Array out;
    if (jot == 0) return out;
    for (std::size_t k = random_.below(most + 1); k > 0; --k) {
      // Mostly recent jots, sometimes any earlier one.
      const std::size_t back = random_.percent(70)
                                   ? 1 + random_.below(std::min<std::size_t>(jot, 200))
                                   : 1 + random_.below(jot);
      // `back` is at least 1 and at most `jot`, so the index does not go below zero or reach the
      // jot itself. For jot 500 a recent draw gives 300 to 499; for jot 5 it gives 0 to 4.
      Object element{{"entry", jots_[jot - back].id},
                     {"as", kRelations[random_.below(kRelations.size())]}};
      annotate(element);
      out.emplace_back(std::move(element));
    }
    return out;
  }

  void write_jot_index(std::size_t j, bool first_of_entry) {
    // The reference stays valid because nothing called from here adds to jots_.
    const Jot& jot = jots_[j];
    Array tags;
    for (std::size_t k = random_.below(5); k > 0; --k) tags.emplace_back(tag(random_));
    Array categories;
    for (std::size_t k = random_.below(3); k > 0; --k) categories.emplace_back(category(random_));
    Array file_references;
    for (std::size_t k = space_files_.empty() ? 0 : random_.below(3); k > 0; --k) {
      if (random_.percent(60)) {
        file_references.emplace_back(space_file_path());
      } else {
        Object element{{"path", space_file_path()}};
        annotate(element);
        file_references.emplace_back(std::move(element));
      }
    }
    Array cross_file_references;
    if (!space_files_.empty() && random_.percent(20)) {
      Object element{{"space", "notes"}, {"path", space_file_path()}};
      annotate(element);
      cross_file_references.emplace_back(std::move(element));
    }
    Array inter_jot_resources;
    // May pick any attachment written so far, including one of this same jot when it is indexed
    // again.
    if (!attachments_.empty() && random_.percent(5)) {
      const Attachment& attachment = attachments_[random_.below(attachments_.size())];
      inter_jot_resources.emplace_back(
          Object{{"entry", attachment.jot}, {"name", attachment.filename}});
    }
    Array urls;
    for (std::size_t k = random_.below(3); k > 0; --k) {
      const std::string topic = word(random_);
      const std::string url =
          "https://example.org/" + topic + "/" + std::to_string(random_.below(100000));
      urls.emplace_back(random_.percent(50)
                            ? Value(Object{{"url", url}})
                            : Value(Object{{"url", url}, {"label", word(random_)}}));
    }
    Array bookmarks;
    for (std::size_t k = random_.below(3); k > 0; --k) bookmarks.emplace_back("b-" + word(random_));
    Array todos;
    for (std::size_t k = random_.percent(50) ? random_.between(1, 3) : 0; k > 0; --k) {
      todos.push_back(todo());
    }

    // The content that such an index would have been parsed from.
    std::string bytes = jot.ext == "html" ? "<h1>" : "# ";
    bytes += words(random_, 2) + (jot.ext == "html" ? "</h1>\n" : "\n\n");
    for (const auto& item : tags) bytes += "#" + item.as_string() + " ";
    bytes += "\n";
    bytes += words(random_, random_.between(2, 40)) + "\n";
    for (const auto& item : todos) {
      bytes += "\n" + (item.is_object() ? item.as_object().find("raw")->as_string()
                                        : item.as_array()[0].as_string());
    }
    bytes += "\n";
    // The content goes first and the index after it, both on the jot's own entry. An edit thus
    // adds a new blob, a new core/blob-ref and a new jot/index fact, with first_of_entry false for
    // both facts.
    content(jot.id, bytes, first_of_entry);

    Object body{{"jots_version", "1"},
                {"tags", std::move(tags)},
                {"categories", std::move(categories)},
                {"references", references(j, 4)},
                {"unresolved_references",
                 random_.percent(5) ? Array{Value("[[" + word(random_) + "]]")} : Array{}},
                {"file_references", std::move(file_references)},
                {"cross_file_references", std::move(cross_file_references)},
                {"resources",
                 random_.percent(10) ? Array{Value("img/" + word(random_) + ".png")} : Array{}},
                {"inter_jot_resources", std::move(inter_jot_resources)},
                {"urls", std::move(urls)},
                {"bookmarks", std::move(bookmarks)},
                {"todos", std::move(todos)},
                {"diagnostics_count", random_.percent(3) ? random_.between(1, 4) : 0}};
    fact("jot/index", jot.id, body, first_of_entry);
  }

  std::size_t pick_profile() {
    // Walks the weights by subtraction: a roll of 70 loses 40 and then 25, and the remaining 5 is
    // below 30, so it picks "research". With weights that add up to 100 the loop always returns,
    // and the last line is not reached.
    std::size_t roll = random_.below(100);
    for (std::size_t p = 0; p < kProfiles.size(); ++p) {
      if (roll < kProfiles[p].weight) return p;
      roll -= kProfiles[p].weight;
    }
    return 0;
  }

  void write_jot(std::size_t j) {
    const std::size_t p = pick_profile();
    Jot jot;
    jot.id = new_entry();
    jot.profile = std::string(kProfiles[p].name);
    // Jots are numbered within their profile, starting at 1.
    jot.number = ++profile_counts_[p];
    jot.ext = random_.percent(5) ? "html" : "md";
    // Falls within the six hours that end at the state's time. It is drawn apart from the time in
    // the id, so the two need not match.
    const std::int64_t created =
        now_ns_ - static_cast<std::int64_t>(random_.below(static_cast<std::size_t>(kStateGapNs)));
    // Must be added before write_jot_index, which reads jots_[j]. This holds because run() calls
    // with j counting up from 0, so j is the index of the new element.
    jots_.push_back(jot);

    path(jot.id, "jots/" + jot.profile + "/" + std::to_string(jot.number) + "." + jot.ext);
    fact("kiv/id", jot.id, Object{{"profile", jot.profile}, {"id", jot.number}, {"ext", jot.ext}});
    fact("kiv/jot", jot.id,
         Object{{"profile", jot.profile},
                {"id", jot.number},
                {"ext", jot.ext},
                {"created_at_ns", created}});
    write_jot_index(j, true);
    if (random_.percent(10)) {
      Array tags;
      tags.emplace_back(tag(random_));
      fact("kiv/applied", jot.id,
           Object{{"tags", std::move(tags)},
                  {"categories", random_.percent(30) ? Array{Value(category(random_))} : Array{}},
                  {"references", references(j, 1)},
                  {"todos", random_.percent(30) ? Array{todo()} : Array{}}});
    }
    if (random_.percent(8)) {
      for (std::size_t k = random_.between(1, 2); k > 0; --k) write_attachment(jot.id);
    }
  }

  void write_attachment(const std::string& jot) {
    const bool pdf = random_.percent(60);
    const std::string entry = new_entry();
    // The count of attachments so far keeps filenames unique across the whole vault, not just
    // within one jot.
    const std::string filename =
        word(random_) + "-" + std::to_string(attachments_.size()) + (pdf ? ".pdf" : ".png");
    const std::size_t filler = random_.between(64, 512);
    const char letter = static_cast<char>('a' + random_.below(26));
    // Only the opening bytes match the file type; the rest is one letter repeated 64 to 512 times,
    // so no PDF or PNG reader can open it.
    const std::string bytes =
        std::string(pdf ? "%PDF-1.7\n" : "\x89PNG\r\n\x1a\n") + std::string(filler, letter);
    content(entry, bytes);
    fact("core/mime", entry, Object{{"mime_type", pdf ? "application/pdf" : "image/png"}});
    path(entry, "attachments/" + jot + "/" + filename);
    fact("kiv/attachment", entry,
         Object{{"jot", jot},
                {"filename", filename},
                {"size", bytes.size()},
                {"added_at_ns", now_ns_},
                {"detached", random_.percent(5)}});
    attachments_.push_back({jot, filename});
    // About half of the PDFs get an extracted text. It has an entry of its own, and both its path
    // and the "of" member point back to the attachment's entry.
    if (pdf && random_.percent(50)) {
      const std::string extract = new_entry();
      content(extract, "Extracted text of " + filename + ": " + words(random_, 8) + "\n");
      path(extract, "extractions/" + entry + ".txt");
      fact("kiv/extraction", extract,
           Object{{"of", entry}, {"tool", "pdftotext"}, {"tool_version", "24.02.0"}});
    }
  }

  SyntheticOptions options_;
  // The single source of chance for the vault, seeded once and not reset between states.
  Random random_;
  // Also numbers the ids made under shared_head_ids. It is raised before use, so the first id is
  // 1.
  std::uint64_t entries_made_ = 0;  // for sequential ids
  std::filesystem::path cella_;
  std::int64_t now_ns_ = kFirstStateNs;
  // Hex hashes of the facts written since the last state blob; run() empties it after each state,
  // so a state lists only its own facts.
  std::vector<std::string> state_facts_;
  std::vector<Jot> jots_;
  std::vector<Attachment> attachments_;
  std::vector<std::string> space_files_;  // paths within the space "notes"
  std::vector<std::string> profile_entries_;
  std::vector<std::int64_t> profile_counts_;
  SyntheticSummary summary_;
  // Set at the first failed write and not cleared, so it holds the first cause.
  std::optional<std::string> error_;
};

Object counts_object(const std::map<std::string, std::size_t>& counts) {
  Object out;
  for (const auto& [kind, count] : counts) out.insert_or_assign(kind, count);
  return out;
}

}  // namespace

std::expected<SyntheticSummary, std::string> write_synthetic_vault(
    const SyntheticOptions& options, const std::filesystem::path& vault_dir) {
  // Refused before anything on disk is touched.
  if (options.jots > kMaxSyntheticJots) {
    return std::unexpected("at most " + std::to_string(kMaxSyntheticJots) + " jots");
  }
  const auto cella = vault_dir / "cella";
  // This has to succeed before the Generator writes. The handle itself is not used further, as the
  // deposits are written through the path.
  if (auto store = vault::binstow::ObjectStore::open(cella); !store) {
    return std::unexpected("cannot create " + cella.string() + ": " + store.error().text);
  }
  return Generator(options, cella).run();
}

// The facts are counted per kind twice: facts_by_kind includes the later facts from edited jots,
// while entries_by_kind leaves them out.
std::string synthetic_summary_json(const SyntheticSummary& summary) {
  return platform::json::write_compact(
      Value(Object{{"head", summary.head},
                   {"states", summary.states},
                   {"facts", summary.facts},
                   {"content_blobs", summary.content_blobs},
                   {"facts_by_kind", counts_object(summary.facts_by_kind)},
                   {"entries_by_kind", counts_object(summary.entries_by_kind)}}));
}

}  // namespace mkvault
