#include <gtest/gtest.h>

#include "app/StartupArguments.h"

namespace tavrel {
namespace {

TEST(CommandLine, AccessLevelComparesTheWholeText) {
  struct Case {
    const char* text;
    int level;
  };
  const Case cases[] = {{"", 0},     {"-K", 3},  {"-Q", 2},   {"-R", 1},   {"-r", 0},
                        {"-k", 0},   {"-R ", 0}, {" -R", 0},  {"-RK", 0},  {"-K -R", 0},
                        {"-X", 0},   {"K", 0},   {"--R", 0}};
  for (const auto& c : cases) EXPECT_EQ(AccessLevelFromCommandLine(c.text), c.level) << c.text;
}

TEST(CommandLine, ArgumentsJoinWithSingleBlanks) {
  const char* none[] = {"tavrel"};
  const char* one[] = {"tavrel", "-R"};
  const char* two[] = {"tavrel", "-R", "x"};
  const char* trailing[] = {"tavrel", "-R "};
  EXPECT_EQ(CommandLineText(1, none), "");
  EXPECT_EQ(CommandLineText(2, one), "-R");
  EXPECT_EQ(CommandLineText(3, two), "-R x");
  EXPECT_EQ(AccessLevelFromCommandLine(CommandLineText(3, two)), 0);
  EXPECT_EQ(AccessLevelFromCommandLine(CommandLineText(2, trailing)), 0);
}

}  // namespace
}  // namespace tavrel
