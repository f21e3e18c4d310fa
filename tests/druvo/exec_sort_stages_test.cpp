#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "druvo/exec/eval_context.hpp"
#include "druvo/exec/sort_comparators.hpp"
#include "druvo/exec/sort_stage.hpp"
#include "druvo/exec/stage_frame.hpp"
#include "druvo/quantity/normalise_units.hpp"
#include "druvo/value/value_order.hpp"
#include "tests/druvo/eval_support.hpp"
#include "tests/druvo/test_arbor.hpp"

namespace druvo {
namespace {

using testing::eval_show;
using testing::TestArbor;

PipelineItem bare_item(NodeId node) {
  PipelineItem item;
  item.node = node;
  return item;
}

struct Case {
  const char* query;
  const char* expected;
};

// Seven nodes a..g with two key properties, chosen so that every rule of the value order and
// of null handling shows in the order of the names:
//   k: a=3  b="10"  c=-     d=9  e="x"  f=true  g=3.0
//   m: a=5  b=3     c=5     d=1  e=-    f=-     g=-
TestArbor keyed_arbor() {
  TestArbor arbor = TestArbor::from_tree("a b c d e f g");
  const std::pair<const char*, Value> k[] = {
      {"a", Value::integer(3)}, {"b", Value::text("10")},    {"d", Value::integer(9)},
      {"e", Value::text("x")},  {"f", Value::boolean(true)}, {"g", Value::floating(3.0)},
  };
  for (const auto& [name, value] : k) arbor.property(arbor.id(name), "k", value);
  const std::pair<const char*, std::int64_t> m[] = {{"a", 5}, {"b", 3}, {"c", 5}, {"d", 1}};
  for (const auto& [name, value] : m) arbor.property(arbor.id(name), "m", Value::integer(value));
  return arbor;
}

void check_all(const Arbor& arbor, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(eval_show(c.query, arbor), c.expected);
  }
}

TEST(SortStages, KeyedStagesOrderAndSelectByTheValueOrder) {
  const TestArbor arbor = keyed_arbor();
  check_all(arbor, {
                       // bool < numbers (3 and 3.0 tie, "10" reads as a number) < texts;
                       // the null key goes last; the result stays nodes.
                       {"/* @| sort_by(::k)", "f a g d b e c"},
                       // Any null sends an item to the end; among those, null sorts low.
                       {"/* @| sort_by(::m, ::k)", "d b a f g e c"},
                       // Ordinals are the 1-based positions entering the stage.
                       {"/* @| sort_by(0 - $ord)", "g f e d c b a"},
                       {"/* @| top(2, ::k)", "e b"},
                       {"/* @| top(10, ::k)", "e b d a g f"},
                       {"/* @| top(0, ::k)", ""},
                       {"/* @| top(3, ::absent)", ""},
                       {"/* @| bottom(3, ::k)", "f a g"},
                       {"/* @| bottom(2, ::m, 0 - $ord)", "d b"},
                       {"/* @| bottom(9, ::m)", "d b a c"},
                       {"/* @| min_by(::m)", "d"},
                       {"/* @| max_by(::m)", "a c"},
                       {"/* @| max_by(::m, 0 - $ord)", "a"},
                       {"/* @| min_by(::k)", "f"},
                       {"/* @| max_by(::k)", "e"},
                       {"/* @| min_by(::absent)", ""},
                       // 3 and 3.0 are one key; the one null is kept once.
                       {"/* @| unique_by(::k)", "a b c d e f"},
                       {"/* @| unique_by(::m)", "a b d e"},
                       {"/* @| unique_by(::m, ::k)", "a b c d e f g"},
                       {"/* @| unique_by($ord - $ord)", "a"},
                       // Value items are ordered by keys computed from their topic.
                       {"/*::m @| sort_by(0 - $_)", "= 5 5 3 1 null null null"},
                   });
}

TEST(SortStages, KeyStageAsAFunctionReordersEachGroupsMembers) {
  const TestArbor arbor = keyed_arbor();
  // Groups by m: [a c], [b], [d]; each group's members are reversed with ordinals counted
  // within the group.
  check_all(arbor, {
                       {"/* @| group(::m) | sort_by(0 - $ord) @| ungroup", "c a b d"},
                       {"/* @| group(::m) | top(1, ::k) @| ungroup", "a b d"},
                   });
}

// Children n1.. of the root, each with the value at its place as property v (none for
// nullopt).
TestArbor valued_arbor(const std::vector<std::optional<Value>>& values) {
  TestArbor arbor;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const NodeId node = arbor.add(0, "n" + std::to_string(i + 1));
    if (values[i]) arbor.property(node, "v", *values[i]);
  }
  return arbor;
}

TEST(SortStages, PlainSortByValueOrderOrByCollation) {
  const TestArbor arbor =
      valued_arbor({Value::text("b"), Value::text("a"), Value::text("B"), Value::integer(10),
                    Value::integer(9), Value::text("10 km"), std::nullopt});
  check_all(arbor, {
                       // Numbers first (a quantity text by its magnitude), then texts by bytes.
                       {"/*::v @| sort", "= null 9 10 \"10 km\" \"B\" \"a\" \"b\""},
                       // Under a collator every value is its display text; b and B tie and keep
                       // their incoming order.
                       {"/*::v @| sort(de-DE)", "= null 10 \"10 km\" 9 \"a\" \"b\" \"B\""},
                       // A locale the collation package does not know falls back to the root order.
                       {"/*::v @| sort(xx-YY)", "= null 10 \"10 km\" 9 \"a\" \"b\" \"B\""},
                   });
}

TEST(SortStages, PlainSortIsStableAndSortsBareItemsByName) {
  check_all(
      valued_arbor({Value::text("1.0"), Value::integer(1), Value::text(" 1"), Value::integer(0)}),
      {{"/*::v @| sort", "= 0 \"1.0\" 1 \" 1\""}});
  check_all(TestArbor::from_tree("b a _ 10 9"),
            {{"/* @| sort", "= null \"9\" \"10\" \"a\" \"b\""}});
  check_all(valued_arbor({Value::integer(2)}), {{"/*::v @| sort", "= 2"}});
  check_all(TestArbor::from_tree("a"), {{"/*::nothing @| sort(de-DE)", "= null"}});
}

// Direct calls: shapes the parser refuses still have a meaning.
class SortStageCall : public ::testing::Test {
 protected:
  SortStageCall() : arbor_(keyed_arbor()), env_(arbor_) {}

  static std::vector<StageArg> args_of(const std::string& written) {
    auto tokens = tokenize("/x | upper(" + written + ")");
    EXPECT_TRUE(tokens.has_value());
    auto query = parse_with_macros(*tokens, {}, nullptr);
    EXPECT_TRUE(query.has_value()) << display_query_error(query.error());
    return std::get<Stage::Func>(query->pipeline.back().v).args;
  }

  std::string run(std::string_view name, const std::vector<StageArg>& args) {
    ItemList items;
    for (NodeId node = 1; node < arbor_.size(); ++node) items.push_back(bare_item(node));
    const StageFrame frame{env_, context_, nullptr, nullptr};
    std::string names;
    for (const PipelineItem& item : sort_stage(std::move(items), name, args, frame)) {
      names += arbor_.name(item.node).value_or("?");
    }
    return names;
  }

  TestArbor arbor_;
  EvalEnv env_;
  EvalContext context_;
};

TEST_F(SortStageCall, CountsKeysAndUnknownNames) {
  std::vector<StageArg> negative = args_of("0, ::k");
  std::get<StageArg::Literal>(negative[0].v).value =
      Value::integer(std::numeric_limits<std::int64_t>::min());
  std::vector<StageArg> huge = args_of("0, ::k");
  std::get<StageArg::Literal>(huge[0].v).value =
      Value::integer(std::numeric_limits<std::int64_t>::max());
  std::vector<StageArg> span_key = args_of("::m");
  span_key.insert(span_key.begin(), StageArg(StageArg::Span{1, 2}));

  struct Call {
    const char* name;
    std::vector<StageArg> args;
    const char* expected;
  };
  const Call calls[] = {
      {"top", args_of("::k"), ""},               // no count: nothing is kept
      {"top", negative, ""},                     // a negative count keeps nothing
      {"top", huge, "ebdagf"},                   // a count beyond the list keeps all
      {"top", args_of("3"), "abc"},              // no keys: all equal, incoming order
      {"bottom", args_of("2.5, ::k"), ""},       // a float is no count
      {"sort_by", span_key, "dbacefg"},          // a span gives no key
      {"min_by", args_of("'x', 4"), "abcdefg"},  // literal keys: every item ties
      {"frob", args_of("::k"), "abcdefg"},       // not a keyed stage: unchanged
      {"group", args_of("::k"), "abcdefg"},      // grouping is not sorting
  };
  for (const Call& call : calls) {
    SCOPED_TRACE(call.name);
    EXPECT_EQ(run(call.name, call.args), call.expected);
  }
}

TEST_F(SortStageCall, ShortCutOfALongListMatchesTheStableSort) {
  // Many equal keys: the cut must keep the earliest of the tied items, as the full stable
  // sort does.
  TestArbor arbor;
  for (int i = 0; i < 200; ++i) {
    const NodeId node = arbor.add(0, std::to_string(i));
    arbor.property(node, "k", Value::integer(i % 3));
  }
  EvalEnv env(arbor);
  const StageFrame frame{env, context_, nullptr, nullptr};
  for (const std::int64_t count : {1, 5, 24, 25, 199, 200}) {
    SCOPED_TRACE(count);
    std::vector<StageArg> cut = args_of("0, ::k");
    std::get<StageArg::Literal>(cut[0].v).value = Value::integer(count);
    ItemList items;
    for (NodeId node = 1; node < arbor.size(); ++node) items.push_back(bare_item(node));
    const ItemList top = sort_stage(std::move(items), "top", cut, frame);
    EXPECT_EQ(top.size(), static_cast<std::size_t>(count));
    if (top.size() != static_cast<std::size_t>(count)) continue;
    // Expected: the items with key 2 (ids 3, 6, ...), then key 1, then key 0, each ascending.
    std::vector<NodeId> expected;
    for (int key = 2; key >= 0; --key) {
      for (NodeId node = 1; node <= 200; ++node) {
        if (static_cast<int>((node - 1) % 3) == key) expected.push_back(node);
      }
    }
    for (std::size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].node, expected[i]) << i;
  }
}

TEST(SortComparators, KeyListsAndNullPlacement) {
  auto keyed = [](std::vector<Value> keys) {
    KeyedItem item;
    for (const Value& key : keys) {
      item.has_null = item.has_null || key.is_null();
      item.keys.push_back(value_sort_key(key, normalise_units));
    }
    return item;
  };
  const KeyedItem one_null = keyed({Value::integer(1), Value()});
  const KeyedItem two_five = keyed({Value::integer(2), Value::integer(5)});
  const KeyedItem null_only = keyed({Value()});
  const KeyedItem other_null = keyed({Value()});
  const KeyedItem seven = keyed({Value::integer(7)});
  const KeyedItem seven_text = keyed({Value::text("7")});

  EXPECT_TRUE(compare_keys_nulls_last(two_five, one_null));
  EXPECT_FALSE(compare_keys_nulls_last(one_null, two_five));
  EXPECT_FALSE(compare_keys_nulls_last(null_only, other_null));
  EXPECT_FALSE(compare_keys_nulls_last(other_null, null_only));
  // Equal keys answer false both ways, whichever direction.
  for (auto less : {compare_keys_ascending, compare_keys_descending, compare_keys_nulls_last}) {
    EXPECT_FALSE(less(seven, seven_text));
    EXPECT_FALSE(less(seven_text, seven));
  }
  EXPECT_TRUE(compare_keys_descending(seven, two_five));
  EXPECT_TRUE(compare_keys_ascending(two_five, seven));
  // Only the common prefix of two key lists is compared.
  EXPECT_TRUE(compare_key_lists(two_five.keys, keyed({Value::integer(2)}).keys) == 0);
}

}  // namespace
}  // namespace druvo
