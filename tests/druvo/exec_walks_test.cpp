// Multi-step walks and their merging, quantified groups under the repetition cap, pattern
// pushes, and the item records a run builds from the ways.

#include <gtest/gtest.h>

#include "druvo/exec/finish_result.hpp"
#include "druvo/exec/repeat_context.hpp"
#include "druvo/exec/select_by_reach.hpp"
#include "tests/druvo/eval_support.hpp"

namespace druvo::testing {
namespace {

// n1 -x-> n2 -x-> ... -x-> n6, and a cycle a -x-> b -x-> c -x-> a.
TestArbor chained() {
  TestArbor arbor = TestArbor::from_tree("n1 n2 n3 n4 n5 n6 a b c");
  for (int i = 1; i < 6; ++i) {
    arbor.edge(arbor.id("n" + std::to_string(i)), "x", arbor.id("n" + std::to_string(i + 1)));
  }
  // Each cycle node has an outgoing edge, so it is the rule against revisiting that ends an
  // unbounded repetition here, not a lack of edges.
  arbor.edge(arbor.id("a"), "x", arbor.id("b"))
      .edge(arbor.id("b"), "x", arbor.id("c"))
      .edge(arbor.id("c"), "x", arbor.id("a"));
  return arbor;
}

// A group counts its start as visited: /a ->x{1,} gives b c and stops short of a, while three
// plain hops do lead back to a. Zero repetitions leave the start itself, which is why {0,}? gives
// n1. A predicate after the group tests its results, not the nodes passed on the way, so n4 is
// found beyond n2 and n3.
TEST(WalksTest, GroupsRepeatBreadthFirstWithoutRevisiting) {
  TestArbor arbor = chained();
  expect_results(arbor, {
                            {"/n1 ->x{1,}", "n2 n3 n4 n5 n6"},
                            {"/n1 ->x{1,}!", "n6"},
                            {"/n1 ->x{1,}?", "n2"},
                            {"/n1 ->x{0,}?", "n1"},
                            {"/n1 ->x{2,3}", "n3 n4"},
                            {"/n1 ->x{0}", "n1"},
                            {"/n1 ->x{0,0}", "n1"},
                            {"/n1 ->x{40,}", ""},
                            {"/n1 (->x)*", "n1 n2 n3 n4 n5 n6"},
                            {"/n1 (->x)+", "n2 n3 n4 n5 n6"},
                            {"/a ->x{1,}", "b c"},
                            {"/a ->x ->x ->x", "a"},
                            {"/n1 ->x{1,}[:::name = n4]", "n4"},
                            {"/n1 ->x{0}[:::name = n4]", ""},
                        });
}

TEST(WalksTest, TheRepetitionCapBoundsEveryQuantifier) {
  TestArbor arbor;
  NodeId previous = arbor.add(0, "m0");
  // Forty links are more than the default cap of 32, so a result of m32 shows the cap at work and
  // not the end of the chain. A minimum above the cap, as in {33,40}, yields nothing.
  for (int i = 1; i <= 40; ++i) {
    NodeId next = arbor.add(0, "m" + std::to_string(i));
    arbor.edge(previous, "x", next);
    previous = next;
  }
  expect_results(arbor,
                 {{"/m0 ->x{1,100}!", "m32"}, {"/m0 ->x{1,}!", "m32"}, {"/m0 ->x{33,40}", ""}});
  arbor.max_repeat(3);
  expect_results(arbor, {{"/m0 ->x{1,}", "m1 m2 m3"}});
}

// Merging goes by node, not by name: /s|/s reaches one node twice and gives one s, while the t
// below s and the t below u are two nodes and both stay.
TEST(WalksTest, AlternativesMeetingInOneStateContinueOnce) {
  TestArbor arbor = TestArbor::from_tree("r(s(t) u(t))");
  expect_results(arbor, {
                            {"/r (/s|/u)", "s u"},
                            {"/r (/s|/s)", "s"},
                            {"/r (/s|/u)/t", "t t"},
                            {"/r/*/t", "t t"},
                        });
}

// A push evaluates its expression where the way stands at that moment and carries the value on: 1
// is read at a and 2 at c, though both ways then move down to a b. A missing property is recorded
// as null and does not end the way.
TEST(WalksTest, PatternPushesRecordValuesAtTheirState) {
  TestArbor arbor = TestArbor::from_tree("r(a(b) c(b))");
  arbor.property(arbor.id("r/a"), "v", Value::integer(1))
      .property(arbor.id("r/c"), "v", Value::integer(2));
  expect_results(arbor, {
                            {"/r (/* .n(::v) /b) | $.n", "= 1 2"},
                            {"/r (/* .n(/b) /b) | $.", "= 1 1"},
                            {"/r (/* .(::missing) /b) | @.", "= [null] [null]"},
                        });
}

TEST(WalksTest, WaysDifferingInMarksStayApart) {
  TestArbor arbor = TestArbor::from_tree("r(a(t) b(t))");
  // Both ways end at a "t", but each marked its own parent.
  EXPECT_EQ(eval_show("/r/* .m /t", arbor), "t t");
  EXPECT_EQ(eval_show("/r/* .m /t | (m):::name", arbor), "= \"a\" \"b\"");
  // The way marks a, climbs to r, marks r and returns to a, so its marks are a, r in that order.
  // (m) takes the newest of that name, (1) the oldest of all, and (@m) gives each of them from the
  // oldest on.
  EXPECT_EQ(eval_show("/r/a .m \\* .m /a | (m):::name", arbor), "= \"r\"");
  EXPECT_EQ(eval_show("/r/a .m \\* .m /a | (1):::name", arbor), "= \"a\"");
  EXPECT_EQ(eval_show("/r/a .m \\* .m /a | (@m):::name", arbor), "= \"a\" \"r\"");
  EXPECT_EQ(eval_show("/r/a .m \\* /a | (3):::name", arbor), "=");
}

// Each repetition adds its own mark. For (.m ->x){3} from n1 the marks are n1, n2, n3 and the way
// ends on n4, so (m) is n3 and (2) is n2. In the predicate, (1) is read for each way separately;
// all five ways began with a mark on n2, so all five stay.
TEST(WalksTest, MarksInsideGroupsTravelWithTheirState) {
  TestArbor arbor = chained();
  expect_results(arbor, {
                            // Marked after each hop: the node itself, then its predecessor.
                            {"/n1 (->x .m){2} | (@):::name", "= \"n2\" \"n3\""},
                            // Marked before each hop: where each repetition began.
                            {"/n1 (.m ->x){3} | (@):::name", "= \"n1\" \"n2\" \"n3\""},
                            {"/n1 (.m ->x){3} | (m):::name", "= \"n3\""},
                            {"/n1 (.m ->x){3} | (2):::name", "= \"n2\""},
                            {"/n1 (->x .m)+ | (.):::name", "= \"n2\" \"n3\" \"n4\" \"n5\" \"n6\""},
                            // A navigation stage: the five items meet in one at n2.
                            {"/n1 (->x .m)+ | (1):::name", "= \"n2\""},
                            {"/n1 (->x .m)+[(1):::name = n2]", "n2 n3 n4 n5 n6"},
                            {"/n1 (->x .m)+[(.):::name = n4]", "n4"},
                        });
  TestArbor forks = TestArbor::from_tree("r(s(t) u(t))");
  expect_results(forks, {
                            // Only the way through s carries the mark onward.
                            {"/r (/s .m | /u) /t | (m):::name", "= \"s\""},
                            {"/r (/s .m | /u) /t | (m)\\*:::name", "= \"r\""},
                            // Both alternatives stand on s: one state, the first one's marks.
                            {"/r (/s .a | /s .b)", "s"},
                            {"/r (/s .a | /s .b) | (@a):::name", "= \"s\""},
                            {"/r (/s .a | /s .b) | (@b):::name", "="},
                        });
}

// Reach counts rounds of the outer group, not edges. One round of (->x (->x){0,1}) moves one or
// two links, so two rounds from n1 end on n3, n4 or n5. With ! all three stay as results of round
// two, and with ? the results of round one stay, n2 and n3.
TEST(WalksTest, GroupsNestInsideAlternatives) {
  TestArbor arbor = chained();
  expect_results(arbor, {
                            // The alternatives' results in alternative order.
                            {"/n1 ((->x){2} | ->x)", "n3 n2"},
                            {"/n1 (->x | (->x){2})", "n2 n3"},
                            // n4 is reached through n2 and through n3 with the same nodes
                            // visited and the same last edge: one state.
                            {"/n1 (->x (->x){0,1}){2}", "n3 n4 n5"},
                            {"/n1 (->x (->x){0,1}){1,2}!", "n3 n4 n5"},
                            {"/n1 (->x (->x){0,1}){1,2}?", "n2 n3"},
                            // The inner group does not revisit what the outer one stood on.
                            {"/a (->x (->x)+)", "c"},
                            {"/a ((->x)+ | ->x ->x)", "b c"},
                            {"/n1 ((->x .m){2} | ->x) | (@):::name", "= \"n2\" \"n3\""},
                        });
  TestArbor valued = TestArbor::from_tree("r(a(b) c(b))");
  valued.property(valued.id("r/a"), "v", Value::integer(1))
      .property(valued.id("r/c"), "v", Value::integer(2));
  // In the second case the way through c pushes nothing, so $.n is null for it, while the way
  // through a carries its 1 out of the nested group.
  expect_results(valued, {
                             {"/r ((/* .n(::v)) /b) | $.n", "= 1 2"},
                             {"/r (/c | (/a .n(::v))) /b | $.n", "= null 1"},
                         });
}

// The way used most here stands on a, with mark m at a and mark k at r. (.) takes the newest mark
// whatever its name, which is r, and steps may follow an anchor: (2)/b goes from r to b.
TEST(WalksTest, MarkAnchorsStartAtTheWaysMarks) {
  TestArbor arbor = TestArbor::from_tree("r(a(t) b(t))");
  expect_results(arbor, {
                            // Navigation stages from the marks a, then r.
                            {"/r/a .m \\* .k /a | (.):::name", "= \"r\""},
                            {"/r/a .m \\* .k /a | (@):::name", "= \"a\" \"r\""},
                            {"/r/a .m \\* .k /a | (1):::name", "= \"a\""},
                            {"/r/a .m \\* .k /a | (2):::name", "= \"r\""},
                            {"/r/a .m \\* .k /a | (2)/b:::name", "= \"b\""},
                            // No marks: nothing to start from.
                            {"/r/a | (.):::name", "="},
                            {"/r/a | (@):::name", "="},
                            {"/r/a | (1):::name", "="},
                            // In a predicate the marks are those of the way being tested.
                            {"/r/* .m /t[(.):::name = a]", "t"},
                            {"/r/* .m /t[(1):::name = b]", "t"},
                            {"/r/* .m /t[(@):::name = c]", ""},
                            {"/r/* .m /t | [(.):::name = b] | (@)/t:::name", "= \"t\""},
                        });
}

TEST(WalksTest, SelectByReachKeepsTies) {
  // Pairs of node and distance. The least distance is 1, shared by 8 and 9, and the greatest is 3,
  // held by 4 alone. Without a reach the given order stays and nothing is sorted by distance.
  std::vector<ReachedNode> reached{{7, 2}, {8, 1}, {9, 1}, {4, 3}};
  EXPECT_EQ(select_by_reach(reached, Reach::Question), (std::vector<NodeId>{8, 9}));
  EXPECT_EQ(select_by_reach(reached, Reach::Bang), (std::vector<NodeId>{4}));
  EXPECT_EQ(select_by_reach(reached, Reach::None), (std::vector<NodeId>{7, 8, 9, 4}));
  EXPECT_TRUE(select_by_reach({}, Reach::Question).empty());
  EXPECT_EQ(dedupe_node_ids({5, 3, 5, 1, 3}), (std::vector<NodeId>{5, 3, 1}));
}

TEST(WalksTest, GroupStatesDifferingOnlyInMarksAreOne) {
  RepeatContext first{{1, 4}, {}, {}, std::nullopt, 4};
  first.marks.push_back(Mark{"m", 1});
  RepeatContext second = first;
  second.marks = MarkList{};
  RepeatContext elsewhere = extend_context(first, 6, Edge{"x", 4, 6});
  // second repeats first apart from its marks, so the earlier state stays, with its one mark.
  // elsewhere has visited 6 as well and remains a state of its own.
  std::vector<RepeatContext> kept = dedupe_contexts({first, second, elsewhere});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].marks.size(), 1u);
  EXPECT_EQ(kept[1].visited, (std::vector<NodeId>{1, 4, 6}));
  EXPECT_TRUE(context_visited(kept[1], 6));
  EXPECT_FALSE(context_visited(kept[0], 6));
}

TEST(WalksTest, RecallsCompareByTheirDisplayText) {
  RecallList as_int;
  as_int.push_back(Recall::make("n", Value::integer(1)));
  RecallList as_text;
  as_text.push_back(Recall::make("n", Value::text("1")));
  RecallList other_name;
  other_name.push_back(Recall::make("k", Value::integer(1)));
  ItemList items(3);
  // All three items share one node, so only the recalls can keep them apart. Integer 1 and text 1
  // both display as 1 under the name n and merge, while the name k makes the third item distinct.
  items[0].node = items[1].node = items[2].node = 5;
  items[0].recalls = as_int;
  items[1].recalls = as_text;
  items[2].recalls = other_name;
  dedupe_items(items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].recalls[0].name, "k");
}

}  // namespace
}  // namespace druvo::testing
