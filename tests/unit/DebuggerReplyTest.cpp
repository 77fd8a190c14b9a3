#include <gtest/gtest.h>

#include "instrument/DebuggerIdentity.h"
#include "instrument/ModuleEvents.h"

namespace tavrel {
namespace {

TEST(DebuggerReply, ParsingTable) {
  struct Case {
    const char* reply;
    int generationBefore, versionBefore;
    bool debugger;
    int generation, version;
    std::uint32_t base;
  };
  const Case cases[] = {
      {"VANDELORN DEBUGGER 1.6", 0, 0, true, 1, 6, 0x4020000},
      {"VANDELORN DEBUGGER 1.5", 0, 0, true, 1, 5, 0x4020000},
      {"VANDELORN DEBUGGER 1.4", 0, 0, true, 1, 4, 0x4200000},
      {"VANDELORN DEBUGGER 2.0", 0, 0, true, 2, 0, 0x4200000},
      {"VANDELORN DEBUGGER 2.7", 0, 0, true, 2, 7, 0x4200000},
      // "1." wins over an earlier "2.".
      {"DEBUGGER 2.1 rev 1.9", 0, 0, true, 1, 9, 0x4020000},
      // Neither "1." nor "2.": the values stay as they were.
      {"DEBUGGER", 0, 0, true, 0, 0, 0x4200000},
      {"DEBUGGER v3.0", 1, 6, true, 1, 6, 0x4020000},
      // The number after "1." as the decimal conversion reads it.
      {"DEBUGGER 1.", 0, 0, true, 1, 0, 0x4200000},
      {"DEBUGGER 1.12abc", 0, 0, true, 1, 12, 0x4020000},
      {"DEBUGGER 1. 7", 0, 0, true, 1, 7, 0x4020000},
      {"DEBUGGER 1.99999999999999999999", 0, 0, true, 1, 2147483647, 0x4020000},
      // Letter case counts, and a reply without DEBUGGER leaves everything.
      {"Debugger 1.6", 0, 0, false, 0, 0, 0},
      {"VANDELORN XQVM9 APPLICATION 1.6", 2, 3, false, 2, 3, 0},
      {"", 0, 0, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    int generation = c.generationBefore;
    int version = c.versionBefore;
    EXPECT_EQ(ParseDebuggerReply(c.reply, generation, version), c.debugger) << c.reply;
    EXPECT_EQ(generation, c.generation) << c.reply;
    EXPECT_EQ(version, c.version) << c.reply;
    if (c.debugger) {
      EXPECT_EQ(ImageBaseFor(generation, version), c.base) << c.reply;
      EXPECT_STREQ(ImageBaseNameFor(generation, version),
                   c.base == 0x4020000 ? "0x4020000" : "0x4200000")
          << c.reply;
    }
  }
}

// The checksum a module gives, as reports and the history keep it: its
// line end and blanks off, nothing that could reach a terminal raw.
TEST(DebuggerReply, ChecksumValueAsKept) {
  const struct {
    const char* reply;
    const char* kept;
  } cases[] = {
      {"5F27", "5F27"},
      {" 5F27\r\n", "5F27"},
      {"", ""},
      {"  \r\n", ""},
      {"5F\x1b[2J27", "5F\\x1B[2J27"},
      {"AB\xff", "AB\\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChecksumValueText(c.reply), c.kept) << c.reply;
}

}  // namespace
}  // namespace tavrel
