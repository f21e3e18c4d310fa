/*
 * Checks that stage-name lookups match exact spellings and that the names in the function registry
 * resolve and run. For each registry row the test takes the name and its aliases, appends minimal
 * arguments from stage_cases(), and puts the stage behind a topic, usually chosen by what the row
 * reads. expect_runs() evaluates the topic alone and then with the stage through run(), and
 * compares the two displays. A stage passes when both runs succeed and, unless its case says
 * otherwise, the display changed. A new function that needs arguments therefore also needs an
 * entry in stage_cases().
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "druvo/stdlib/function_registry.hpp"
#include "druvo/stdlib/name_tables.hpp"
#include "tests/druvo/eval_support.hpp"

namespace druvo {
namespace {

TEST(NameTables, ClassifyStageNames) {
  struct Case {
    std::string_view name;
    bool aggregate;
    bool keyed;
    bool function;
  };
  const Case cases[] = {
      {"sum", true, false, false},     {"Sum", false, false, false},
      {"SUM", false, false, false},    {"group", true, true, false},
      {"sort", true, false, false},    {"sort_by", true, true, false},
      {"shift", true, false, false},   {"window", true, false, false},
      {"ungroup", true, false, false}, {"unique_by", true, true, false},
      {"top", true, true, false},      {"bottom", true, true, false},
      {"upper", false, false, true},   {"upper ", false, false, false},
      {" upper", false, false, false}, {"s", false, false, false},
      {"dec", false, false, true},     {"crockford32", false, false, true},
      {"sh", false, false, true},      {"", false, false, false},
      {"su", false, false, false},     {"summ", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(is_aggregate_stage(c.name), c.aggregate);
    EXPECT_EQ(stage_takes_key(c.name), c.keyed);
    EXPECT_EQ(is_scalar_function_name(c.name), c.function);
  }
}

// Children a, b, c, d of /n with v = 3, 1, 3, 2 and g = "x"; /n holds the same numbers as a
// list; /n/a holds a text with blanks, commas and a line feed, a negative fraction and a null.
testing::TestArbor stage_arbor() {
  testing::TestArbor arbor;
  NodeId n = arbor.add(arbor.root(), "n");
  Value::List numbers;
  const char* names[] = {"a", "b", "c", "d"};
  // The values are neither ascending nor descending and 3 occurs twice, so sorting, reversing or
  // dropping duplicates changes what is shown.
  const std::int64_t values[] = {3, 1, 3, 2};
  NodeId a = 0;
  for (int i = 0; i < 4; ++i) {
    NodeId child = arbor.add(n, names[i]);
    if (i == 0) a = child;
    arbor.property(child, "v", Value::integer(values[i]));
    // One shared text makes group(::g) put the four children together, which gives stages that
    // read members a group to work on.
    arbor.property(child, "g", Value::text("x"));
    numbers.push_back(Value::integer(values[i]));
  }
  arbor.property(n, "vs", Value::list(std::move(numbers)));
  arbor.property(a, "t", Value::text(" Ab,c\n"));
  arbor.property(a, "f", Value::floating(-2.5));
  arbor.property(a, "z", Value::null());
  return arbor;
}

// What a stage after "|" runs on, by what its row reads of the item.
std::string topic_after_bar(ItemReading reads) {
  switch (reads) {
    case ItemReading::Display:
      return "/n/a::t";
    case ItemReading::Value:
      return "/n/a::f";
    case ItemReading::ListOrName:
      return "/n::vs";
    case ItemReading::Members:
      return "/n/* @| group(::g)";
    default:
      return "/n/a";
  }
}

// The smallest arguments a name accepts, and the inputs on which the stage rightly gives its
// input back.
struct StageCase {
  // Appended directly to the name, so the parentheses belong to the text; empty means the bare
  // name is run.
  const char* args = "";
  const char* topic = nullptr;  // instead of the topic of its reading
  bool keeps_input = false;
};

// Looked up by the exact spelling, so an alias that needs arguments has its own entry, as "dec"
// has beside "decode". A name without an entry runs with the defaults of StageCase.
const std::map<std::string_view, StageCase>& stage_cases() {
  static const std::map<std::string_view, StageCase> cases = {
      {"decode", {"(base64)"}},
      {"dec", {"(base64)"}},
      {"default", {"(0)", "/n/a::z"}},
      {"convert", {"(m)"}},
      {"record", {"(::v)"}},
      {"rec", {"(::v)"}},
      {"top", {"(1, ::v)"}},
      {"bottom", {"(1, ::v)"}},
      {"sort_by", {"(::v)"}},
      {"min_by", {"(::v)"}},
      {"max_by", {"(::v)"}},
      {"unique_by", {"(::v)"}},
      {"group", {"(::v)"}},
      {"shift", {"(1)"}},
      {"window", {"(2)"}},
      // Without a group before it there is nothing to take apart.
      {"ungroup", {"", nullptr, true}},
  };
  return cases;
}

struct Outcome {
  std::string shown;
  std::string failure;  // an evaluation failure, or an exception's message
};

// The first step that fails ends the run, and exceptions become a failure text too, so one bad
// stage does not stop the loop over the registry.
Outcome run(const std::string& text, const Arbor& arbor) {
  try {
    auto tokens = tokenize(text);
    if (!tokens) return {"", display_query_error(tokens.error())};
    auto parsed = parse_with_macros(*tokens, {}, nullptr);
    if (!parsed) return {"", display_query_error(parsed.error())};
    auto result = evaluate_query(*parsed, arbor);
    if (!result) return {"", display_query_error(result.error())};
    return {testing::show(*result, arbor), ""};
  } catch (const std::exception& error) {
    return {"", error.what()};
  }
}

void expect_runs(const std::string& topic, const std::string& stage, bool keeps_input,
                 const Arbor& arbor) {
  const std::string text = topic + " " + stage;
  SCOPED_TRACE(text);
  Outcome before = run(topic, arbor);
  Outcome after = run(text, arbor);
  // Without a working topic there is nothing to compare. The assertion leaves this helper alone,
  // and the caller's loop goes on.
  ASSERT_EQ(before.failure, "");
  // A failed run shows "", which would differ from the topic and pass the comparison below, so the
  // failure is checked separately.
  EXPECT_EQ(after.failure, "");
  if (!keeps_input) {
    EXPECT_NE(after.shown, before.shown) << "the stage gave its input back";
  }
}

TEST(FunctionRegistry, EveryNameParsesAndRunsInEachPositionItMayStandIn) {
  const testing::TestArbor arbor = stage_arbor();
  for (const FunctionRow& row : function_rows()) {
    std::vector<std::string_view> names = {row.name};
    names.insert(names.end(), row.aliases.begin(), row.aliases.end());
    for (std::string_view name : names) {
      SCOPED_TRACE(std::string(name));
      // Compares addresses, not contents: an alias must lead to this very row, and a name listed
      // in two rows fails for one of them.
      EXPECT_EQ(find_function(name), &row);
      auto found = stage_cases().find(name);
      const StageCase c = found != stage_cases().end() ? found->second : StageCase{};
      const std::string call = std::string(name) + c.args;
      if (row.check_after_bar != nullptr) {
        expect_runs(c.topic ? c.topic : topic_after_bar(row.reads), "| " + call, c.keeps_input,
                    arbor);
      }
      if (row.check_after_at_bar != nullptr) {
        // Behind "@|" the default topic is the four values 3, 1, 3, 2, whatever the row reads,
        // because the stage works on the whole set.
        expect_runs(c.topic ? c.topic : "/n/*::v", "@| " + call, c.keeps_input, arbor);
      }
      if (row.check_after_bar == nullptr && row.check_after_at_bar == nullptr) {
        // Only the substitution has a syntax of its own instead of a name.
        EXPECT_EQ(name, "s");
        expect_runs(topic_after_bar(row.reads), "| s/A/x/", false, arbor);
      }
    }
  }
}

// The messages tell an unknown spelling ("Upper") from a known name behind the wrong pipe: "shift"
// behind "|" is told to use "@|".
TEST(FunctionRegistry, ANameRefusedInOnePositionKeepsItsMessage) {
  const testing::TestArbor arbor = stage_arbor();
  struct Case {
    const char* query;
    const char* message;
  };
  const Case cases[] = {
      {"/n | Upper", "not yet supported: pipeline function 'Upper'"},
      {"/n | shift(1)", "not yet supported: pipeline function 'shift' ('shift' uses '@|')"},
      {"/n | s(a)", "not yet supported: pipeline function 's'"},
      {"/n @| upper", "not yet supported: aggregate function 'upper'"},
      {"/n @| ungroup(1)", "parse error: 'ungroup' takes no arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(run(c.query, arbor).failure, c.message);
  }
}

}  // namespace
}  // namespace druvo
