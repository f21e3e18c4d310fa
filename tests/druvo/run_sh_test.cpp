#include "druvo/exec/run_sh.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/druvo/printers.hpp"

namespace druvo {
namespace {

TEST(RunSh, OutputInputAndFailures) {
  const Value forty_two = Value::integer(42);
  const Value list = Value::list({Value::text("a"), Value::null(), Value::integer(1)});
  const struct {
    const char* command;
    const Value* input;
    std::optional<Value> result;
  } cases[] = {
      {"echo hi", nullptr, Value::text("hi")},
      {"printf 'a\\n\\n'", nullptr, Value::text("a\n")},
      {"printf 'a\\r\\n'", nullptr, Value::text("a\r")},
      {"echo partial; exit 1", nullptr, std::nullopt},
      {"kill -9 $$", nullptr, std::nullopt},
      {"cat", nullptr, Value::text("")},  // no input: end of input at once
      {"cat", &forty_two, Value::text("42")},
      {"cat", &list, Value::text("a, , 1")},
      {"printf '\\377x'", nullptr, Value::text("\xEF\xBF\xBDx")},
      {"echo \"$0\"", nullptr, Value::text("sh")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(run_sh(c.command, c.input), c.result);
  }
}

TEST(RunSh, CommandThatNeverReadsItsInput) {
  // Far more than a pipe holds: the writer's failed write is ignored, the output still taken.
  const Value big = Value::text(std::string(4 << 20, 'x'));
  EXPECT_EQ(run_sh("echo done", &big), Value::text("done"));
  EXPECT_EQ(run_sh("wc -c", &big), Value::text(std::to_string(4 << 20)));
}

}  // namespace
}  // namespace druvo
