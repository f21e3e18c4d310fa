/*
 * Runs sh_stage on hand-built items and checks the value each item leaves with. Arguments are
 * assembled directly as syntax-tree nodes, so no query text is parsed. A fixture owns the arbor,
 * environment and context, and each run wraps them in a new frame. One test sends a single item
 * through a table of arguments and inputs, the other sends four items through one computed
 * command. A command that fails or is empty shows up as a null value on an item that is still
 * there, not as a missing item. The commands need a shell offering printf, echo and cat.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "druvo/exec/eval_context.hpp"
#include "druvo/exec/output_stages.hpp"
#include "druvo/exec/stage_frame.hpp"
#include "druvo/syntax/syntax_tree.hpp"
#include "druvo/value/value.hpp"
#include "tests/druvo/test_arbor.hpp"

namespace druvo {
namespace {

using testing::TestArbor;

StageArg literal(Value value) {
  return StageArg::Literal{std::move(value)};
}
StageArg command(std::string text) {
  return literal(Value::text(std::move(text)));
}

// "::key" of the item's node.
Expr property(std::string key) {
  // The branch has a projection and no steps, so the property is read from the item's own node.
  Branch branch;
  branch.projection = Projection::Property{std::move(key)};
  return Expr::Path{std::move(branch)};
}

// An interpolated text of literal runs and expression holes.
Expr interp(std::vector<InterpSegment> segments) {
  return Expr::Interp{std::move(segments)};
}
InterpSegment run(std::string text) {
  return InterpSegment::Text{std::move(text)};
}
InterpSegment hole(Expr expr) {
  return InterpSegment::Expr{std::move(expr)};
}

// Without a value the item stays bare, which differs from holding a null value. The single recall
// is there so that a test can see it survive the stage.
PipelineItem make_item(NodeId node, std::optional<Value> value) {
  PipelineItem item;
  item.node = node;
  if (value) item.set_value(std::move(*value));
  item.recalls.push_back(Recall::make("r", Value::integer(1)));
  return item;
}

class ShStage : public ::testing::Test {
 protected:
  // Shell use is switched on for this arbor before any stage runs. The tag of c carries its own ";
  // exit 4", so splicing it into a command makes that command fail.
  ShStage() : arbor(TestArbor::from_tree("a b c d")), env(arbor) {
    arbor.allow_shell(true)
        .property(arbor.id("a"), "tag", Value::text("x"))
        .property(arbor.id("b"), "tag", Value::text("y"))
        .property(arbor.id("c"), "tag", Value::text("z; exit 4"))
        .property(arbor.id("d"), "tag", Value::text("w"));
  }

  ItemList run_stage(ItemList items, const std::vector<StageArg>& args) {
    const StageFrame frame{env, context, nullptr, nullptr};
    return sh_stage(std::move(items), args, frame);
  }

  // Members are initialised in declaration order, and env is constructed from arbor, so arbor must
  // stay declared above it.
  TestArbor arbor;
  EvalEnv env;
  EvalContext context;
};

// Doubled backslashes leave the escapes for the shell's printf to interpret. Octal 377 is the byte
// 0xFF, which is not valid UTF-8 and comes back as the three bytes of U+FFFD; the expected literal
// is split because a "b" right after \xBD would be read as another hex digit. The boolean literal
// runs the command true, which prints nothing, hence the empty text rather than null.
TEST_F(ShStage, OneItem) {
  const struct {
    const char* what;
    std::vector<StageArg> args;
    std::optional<Value> input;
    std::optional<Value> expected;  // none: the value becomes null
  } cases[] = {
      {"one of two final line feeds removed",
       {command("printf 'a\\n\\n'")},
       std::nullopt,
       Value::text("a\n")},
      {"non-zero exit", {command("echo out; exit 3")}, std::nullopt, std::nullopt},
      // A blank command runs and prints nothing; the empty one must not run at all.
      {"blank command runs", {command(" ")}, std::nullopt, Value::text("")},
      {"empty command", {command("")}, Value::integer(1), std::nullopt},
      {"no argument", {}, Value::integer(1), std::nullopt},
      {"span argument", {StageArg::Span{1, 2}}, Value::integer(1), std::nullopt},
      {"input copied", {command("cat")}, Value::integer(42), Value::text("42")},
      {"bare item reads empty input", {command("cat")}, std::nullopt, Value::text("")},
      {"list input as its display",
       {command("cat")},
       Value::list({Value::text("a"), Value::null(), Value::integer(2)}),
       Value::text("a, , 2")},
      {"invalid UTF-8 replaced",
       {command("printf 'a\\377b'")},
       std::nullopt,
       Value::text("a\xEF\xBF\xBD"
                   "b")},
      {"non-text literal runs as its display",
       {literal(Value::boolean(true))},
       std::nullopt,
       Value::text("")},
      {"only the first argument counts",
       {command("echo one"), command("echo two")},
       std::nullopt,
       Value::text("one")},
      {"expression: the item's value as command",
       {StageArg::Expr{Expr::Topic{}}},
       Value::text("echo from-topic"),
       Value::text("from-topic")},
      {"expression giving the empty text",
       {StageArg::Expr{property("missing")}},
       std::nullopt,
       std::nullopt},
  };
  // Failed size or value checks skip to the next row, so out[0] and its value are not read when
  // absent and the remaining rows still run.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ItemList items;
    items.push_back(make_item(2, c.input));
    const ItemList out = run_stage(std::move(items), c.args);
    EXPECT_EQ(out.size(), 1u);
    if (out.size() != 1u) continue;
    EXPECT_EQ(out[0].node, 2u);
    EXPECT_EQ(out[0].recalls.size(), 1u);
    // Even a failed command must leave a value set, namely null; an item that came out bare would
    // fail here.
    EXPECT_TRUE(out[0].value());
    if (!out[0].value()) continue;
    EXPECT_EQ(*out[0].value(), c.expected ? *c.expected : Value::null());
  }
}

// For a the command becomes printf '%s-%s' 1 x, giving "1-x". For c the shell prints 3-z and then
// exits with 4, so the output is discarded. The last item still gets ordinal 4. The values of b
// and d do not show in the results, since printf does not read its input.
TEST_F(ShStage, CommandPerItemFromItsScope) {
  // Each item's command names its ordinal and its node's tag; the third one fails, and the
  // items after it still run.
  const std::vector<StageArg> args{StageArg::Expr{
      interp({run("printf '%s-%s' "), hole(Expr::Ordinal{}), run(" "), hole(property("tag"))})}};
  ItemList items;
  items.push_back(make_item(arbor.id("a"), std::nullopt));
  items.push_back(make_item(arbor.id("b"), Value::integer(5)));
  items.push_back(make_item(arbor.id("c"), std::nullopt));
  items.push_back(make_item(arbor.id("d"), Value::text("ignored")));
  const ItemList out = run_stage(std::move(items), args);
  const std::vector<Value> expected{Value::text("1-x"), Value::text("2-y"), Value::null(),
                                    Value::text("4-w")};
  ASSERT_EQ(out.size(), expected.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    SCOPED_TRACE(i);
    // The nodes a to d have ids 1 to 4, so this also checks that the items keep their order.
    EXPECT_EQ(out[i].node, i + 1);
    EXPECT_TRUE(out[i].value());
    if (!out[i].value()) continue;
    EXPECT_EQ(*out[i].value(), expected[i]);
  }
}

}  // namespace
}  // namespace druvo
