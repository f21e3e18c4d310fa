// Properties, metadata, edge properties and content of the vault arbor's nodes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "druvo/value/coercions.hpp"
#include "druvo/value/value_text.hpp"
#include "src/queries/bookmark_excerpt.hpp"
#include "tests/src/arbor_sample_vault.hpp"

namespace kiv {
namespace {

using namespace arbor_test;
using namespace arbor_test::sample;
using druvo::Instant;
using druvo::Value;

// Takes the strings by value so that they can be moved into the list. An empty argument gives an
// empty list value, which is a different expectation from std::nullopt: kJot7Node has "tags" with
// nothing in it, while kPdfNode has no "tags" at all.
Value texts(std::vector<std::string> items) {
  Value::List list;
  for (auto& item : items) list.push_back(Value::text(std::move(item)));
  return Value::list(std::move(list));
}

// Nanoseconds count forward from secs, also before the epoch, so one nanosecond before it is
// written as instant(-1, 999'999'999). Leaving out the offset means that none is known, which is
// not the same as writing offset zero.
Value instant(std::int64_t secs, std::uint32_t nanos = 0,
              std::optional<std::int16_t> offset = std::nullopt) {
  return Value::instant(Instant{secs, nanos, offset});
}

// Midnight UTC, exactly 20148 days after the epoch, so that whole days can be added or taken away
// in steps of 86'400: minus 58 days is 2 January 2025.
constexpr std::int64_t k2025March1 = 1'740'787'200;
constexpr std::int64_t kFirstState = 1'700'000'000;

// The sample vault is loaded once for the whole suite, and the tests share it through a const
// reference. A test that needs a different vault has to build its own LoadedArbor, as the last
// test here does.
class SampleValues : public ::testing::Test {
 protected:
  // GoogleTest runs this before the first test of the suite. The pointer is null until then, so
  // arbor() may be called from a test body but not while static objects are set up.
  static void SetUpTestSuite() { loaded_ = std::make_unique<LoadedArbor>(sample::vault()); }
  // Resetting here frees the vault when the suite ends instead of leaving it to the destruction of
  // static objects at exit.
  static void TearDownTestSuite() { loaded_.reset(); }
  const druvo::Arbor& arbor() const { return loaded_->env(); }

  static std::unique_ptr<LoadedArbor> loaded_;
};
std::unique_ptr<LoadedArbor> SampleValues::loaded_;

// An empty value means that the lookup must find nothing. An empty text or an empty list has to be
// written out as a Value. The content table leaves the key empty because content is looked up by
// node alone.
struct Case {
  NodeId node;
  std::string key;
  std::optional<Value> value;
};

TEST_F(SampleValues, Properties) {
  // Several rows come in pairs that pin one distinction: "tags" is found and "Tags" is not, so
  // keys are case-sensitive; a due date that is no date stays text ("next week"). The HTML summary
  // comes from "a &amp;lt; b": one decoding gives "a &lt; b", and decoding "&amp;" first would
  // wrongly end in "a < b".
  const std::vector<Case> cases = {
      {kTodoCall, "raw", Value::text("- [ ] call bob")},
      {kTodoCall, "description", Value::text("bob")},
      {kTodoCall, "action", Value::text("call")},
      {kTodoCall, "due", instant(k2025March1)},
      {kTodoCall, "completed", std::nullopt},
      {kTodoCall, "importance", Value::integer(0)},
      {kTodoDone, "action", std::nullopt},
      {kTodoDone, "due", Value::text("next week")},
      {kTodoDone, "completed", instant(k2025March1 - 58 * 86'400)},
      {kTodoOffset, "due", instant(k2025March1 + 8 * 3600, 0, 120)},
      {kTodoOffset, "importance", Value::integer(3)},
      {kJot12Node, "tags", texts({"b", "urgent"})},
      {kJot12Node, "Tags", std::nullopt},
      {kJot12Node, "categories", texts({"::a", "x::y"})},
      {kJot12Node, "bookmarks", texts({"intro", "end"})},
      {kJot12Node, "urls", texts({"https://e.x"})},
      {kJot12Node, "todos", texts({"- [ ] call bob", "- [x] b", "- [ ] c"})},
      {kJot12Node, "summary", Value::text("# Title words")},
      {kJotMinus3Node, "summary", Value::text("a &lt; b")},  // HTML, "&amp;" decoded last
      {kJot5Node, "summary", Value::text("")},               // no content
      {kJot7Node, "tags", texts({})},
      {kFileX, "tags", texts({"urgent"})},
      {kReadmeNode, "summary", Value::text("readme text")},
      {kPdfNode, "tags", std::nullopt},
      {kBookmarkIntro, "raw", std::nullopt},
      {kNodeCount, "tags", std::nullopt},
  };
  for (const auto& c : cases) {
    // The trace names the row, and EXPECT lets the loop go on, so that one run reports all the
    // wrong rows.
    SCOPED_TRACE(std::to_string(c.node) + " " + c.key);
    EXPECT_EQ(arbor().property(c.node, c.key), c.value);
  }
}

TEST_F(SampleValues, Metadata) {
  // A time one nanosecond before the epoch must split into second -1 and 999'999'999 nanoseconds;
  // truncating division would give second 0 and a negative rest. The extension "d/file" shows that
  // the last dot is looked for in the whole path, even when it stands in a directory name.
  const std::vector<Case> cases = {
      {kJot12Node, "id", Value::integer(12)},
      {kJot12Node, "ext", Value::text("md")},
      {kJot12Node, "profile", Value::text("work")},
      {kJot12Node, "created", instant(-1, 999'999'999)},  // floor division before the epoch
      {kJot12Node, "modified", instant(kFirstState)},
      {kJot12Node, "n-links", Value::integer(8)},  // not the two "cat" edges
      {kJot12Node, "n-backlinks", Value::integer(0)},
      {kJot12Node, "attachments", Value::integer(0)},
      {kJot12Node, "path", std::nullopt},
      {kJotMinus3Node, "attachments", Value::integer(2)},  // the detached one not counted
      {kJotMinus3Node, "n-backlinks", Value::integer(2)},
      {kJotMinus3Node, "created", std::nullopt},
      {kJot5Node, "modified", std::nullopt},
      {kFileX, "id", std::nullopt},
      {kFileX, "ext", Value::text("md")},
      {kFileX, "path", Value::text("notes/x.md")},
      {kFileX, "space", Value::text("lab")},
      {kFileX, "n-backlinks", Value::integer(1)},
      {kTarGzNode, "ext", Value::text("gz")},
      {kDirDNode, "ext", Value::text("d/file")},
      {kReadmeNode, "ext", Value::text("readme")},
      {kReadmeNode, "modified", instant(kFirstState)},
      {kPdfNode, "size", druvo::byte_quantity(2048)},
      {kPdfNode, "added", instant(-1, 999'999'999)},
      {kPdfNode, "extracted", Value::boolean(false)},
      {kTxtNode, "extracted", Value::boolean(true)},
      {kCategoryX, "n-jots", Value::integer(2)},  // the jot and the file of one entry
      {kCategoryEmpty, "n-jots", Value::integer(0)},
      {kCategoryColonA, "n-jots", Value::integer(1)},
      {kTagUrgent, "n-jots", Value::integer(3)},
      {kTodoCall, "id", std::nullopt},
      {kRoot, "n-jots", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.node) + " " + c.key);
    EXPECT_EQ(arbor().metadata(c.node, c.key), c.value);
  }
  // The quantity is shown unscaled: 2048 bytes stay "2048 B" and do not become a larger unit.
  EXPECT_EQ(druvo::display_value(*arbor().metadata(kPdfNode, "size")), "2048 B");
}

TEST_F(SampleValues, SizesBeyondTheSignedRangeStayPositive) {
  const auto size = arbor().metadata(kTxtNode, "size");
  ASSERT_TRUE(size && size->is_quantity());
  EXPECT_EQ(size->as_quantity().unit, "B");
  // This is the largest unsigned 64-bit number, and as a double it rounds to 2^64. Had the size
  // passed through a signed 64-bit integer on the way, it would have come out as -1.
  EXPECT_EQ(size->as_quantity().magnitude, 18446744073709551615.0);
}

TEST_F(SampleValues, EdgeProperties) {
  struct EdgeCase {
    std::string label;
    NodeId from;
    NodeId to;
    std::string name;
    std::optional<Value> value;
  };
  // Rows with an empty "as" and rows without one differ on purpose: the edge to the PDF carries an
  // empty text, the one to kFileABNode carries none. The label is part of the edge's identity, so
  // asking for "ref" between two nodes joined by "supports" finds nothing.
  const std::vector<EdgeCase> cases = {
      {"supports", kJot12Node, kJotMinus3Node, "as", Value::text("see")},
      {"supports", kJot12Node, kJotMinus3Node, "category", Value::text("supports::strongly")},
      {"supports", kJot12Node, kJotMinus3Node, "tags", std::nullopt},
      {"ref", kJot12Node, kPdfNode, "as", Value::text("")},
      {"ref", kJot12Node, kFileX, "category", Value::text("::x")},
      {"file", kJot12Node, kFileABNode, "bookmark-range", Value::text("12,")},
      {"file", kJot12Node, kFileABNode, "as", std::nullopt},
      {"resource", kJot12Node, kTxtNode, "tags", texts({"t1", "t2"})},
      {"resource", kJot12Node, kTxtNode, "fragment", Value::text("f")},
      {"resource", kJot12Node, kTxtNode, "bookmark", std::nullopt},
      {"file", kJot12Node, kReadmeNode, "as", std::nullopt},
      {"cat", kJot12Node, kCategoryXY, "category", std::nullopt},
      {"tagged", kTagB, kJot12Node, "tags", std::nullopt},
      {"ref", kJot12Node, kJotMinus3Node, "as", std::nullopt},  // no edge with that label
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label + " " + std::to_string(c.from) + ">" + std::to_string(c.to) + " " +
                 c.name);
    // The call takes the label between the two nodes, while EdgeCase lists it first; take care
    // when adding a row or a parameter.
    EXPECT_EQ(arbor().edge_property(c.from, c.label, c.to, c.name), c.value);
  }
}

TEST_F(SampleValues, Content) {
  // A bookmark's content starts at the beginning of the line that holds its mark, so "see " before
  // "!!intro" is included, and it runs up to the line of the next bookmark or to the end of the
  // text.
  const std::vector<Case> cases = {
      {kJot12Node, "", Value::text("# Title words\nsee !!intro here\nl3\nl4\n!!end\nl6\n")},
      {kJotMinus3Node, "", Value::text("<p>a &amp;lt; b</p>")},  // never converted
      {kJot7Node, "", Value::text("ok\uFFFD")},
      {kJot5Node, "", std::nullopt},
      {kFileX, "", std::nullopt},
      {kReadmeNode, "", Value::text("readme text")},
      {kTxtNode, "", Value::text("new text")},  // the later of two extractions
      {kPdfNode, "", std::nullopt},
      {kTodoCall, "", Value::text("- [ ] call bob")},
      {kBookmarkIntro, "", Value::text("see !!intro here\nl3\nl4\n")},
      {kBookmarkEnd, "", Value::text("!!end\nl6\n")},
      {kJot5Bookmark, "", std::nullopt},  // its owner has no content
      {kCategoryX, "", std::nullopt},
      {kNodeCount, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    EXPECT_EQ(arbor().content(c.node), c.value);
  }
}

TEST(ArborContent, AnUnlistedBookmarkFailsAndMergedTagsReachProperties) {
  // Needs a vault of its own, because here the content holds the mark "!!b" while the index body
  // is built without bookmarks.
  StateSpec state;
  state.profile(entry(2), R"({"name":"p"})", "p");
  state.jot(entry(10), "p", 1, "md", "jots/p/1");
  state.content(entry(10), R"("text":"a\n!!b x\n")");
  state.add("jot/index", entry(10), index_body({}));
  state.add("obsidian/index", entry(10), R"({"tags":["o"]})");
  state.add("kiv/applied", entry(10), R"({"tags":["t"]})");
  const LoadedArbor loaded({state});
  // The parsed index lists no bookmarks, so "b" is not one.
  const Model& model = loaded.model();
  // The excerpt function is called directly with text that does contain the mark, so a failure can
  // come only from the index not listing "b", not from the search in the text.
  const auto excerpt =
      bookmark_excerpt(model, *vault::cartulor::parse_entry_id(entry(10)), "!!b x\n", "b");
  ASSERT_FALSE(excerpt);
  EXPECT_EQ(excerpt.error().text, "bookmark #b");
  // Overlay and Obsidian tags reach the properties.
  EXPECT_EQ(loaded.env().property(2, "tags"), texts({"o", "t"}));
}

}  // namespace
}  // namespace kiv
