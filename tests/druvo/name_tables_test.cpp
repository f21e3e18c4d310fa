#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "druvo/stdlib/name_tables.hpp"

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

TEST(NameTables, SetsHaveTheirSizesAndKeyedStagesAreAggregates) {
  EXPECT_EQ(kAggregateStageNames.size(), 26u);
  EXPECT_EQ(kKeyedStageNames.size(), 7u);
  EXPECT_EQ(kScalarFunctionNames.size(), 52u);
  for (std::string_view name : kKeyedStageNames) {
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(is_aggregate_stage(name));
  }
  for (std::string_view name : kScalarFunctionNames) {
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(is_scalar_function_name(name));
    EXPECT_FALSE(is_aggregate_stage(name));
  }
}

}  // namespace
}  // namespace druvo
