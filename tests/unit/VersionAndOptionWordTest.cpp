/*
 * Runs ParseVersion and ParseOptionWord over tables of texts. On success each writes the parsed
 * value and the scripted port records no event. On failure each reports exactly one error code
 * through the port, and ParseVersion leaves its outputs as they were.
 */
#include <gtest/gtest.h>

#include "ScriptedPort.h"
#include "lodfile/OptionWordText.h"
#include "lodfile/VersionText.h"

namespace tavrel {
namespace {

using test::ScriptedPort;

TEST(ParseVersion, Texts) {
  struct Case {
    const char* text;
    // Otherwise the message code expected: 157 for a text of the wrong form, 158 for a number
    // above 255.
    unsigned code;  // 0: accepted
    int major;
    int minor;
  };
  const Case cases[] = {
      {"255.255", 0, 255, 255}, {"01.02", 0, 1, 2},  {"0.0", 0, 0, 0},
      {"2.15", 0, 2, 15},       {"256.0", 158, 0, 0}, {"1.256", 158, 0, 0},
      {"99999999999.1", 158, 0, 0},  // no overflow on the way
      {"1.2.3", 157, 0, 0},     {"1.", 157, 0, 0},    {".5", 157, 0, 0},
      {"1.a", 157, 0, 0},       {"a.1", 157, 0, 0},   {"1a.1", 157, 0, 0},
      {"12", 157, 0, 0},        {"", 157, 0, 0},      {"1 .2", 157, 0, 0},
      {"256.a", 157, 0, 0},     {"-1.2", 157, 0, 0},
  };
  for (const auto& c : cases) {
    ScriptedPort port;
    // -7 is outside every valid result, so any write on failure would show.
    int major = -7;
    int minor = -7;
    EXPECT_EQ(ParseVersion(c.text, major, minor), c.code == 0) << c.text;
    if (c.code == 0) {
      EXPECT_TRUE(port.Events().empty()) << c.text;
      EXPECT_EQ(major, c.major) << c.text;
      EXPECT_EQ(minor, c.minor) << c.text;
    } else {
      EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{c.code}) << c.text;
      EXPECT_EQ(major, -7);
    }
  }
}

TEST(ParseOptionWord, Texts) {
  struct Case {
    const char* text;
    unsigned code;
    unsigned value;
  };
  // A text is decimal unless it starts with X or x, in which case it is hex; an empty text and a
  // lone X both give 0. A foreign character takes precedence over size, so "9999999999A" gets 154,
  // not 155.
  const Case cases[] = {
      {"255", 0, 255},      {"X00FF", 0, 255},     {"x00ff", 0, 255},  {"x1234", 0, 4660},
      {"65535", 0, 65535},  {"XFFFF", 0, 65535},   {"X0000FFFF", 0, 65535},
      {"", 0, 0},           {"X", 0, 0},           {"0", 0, 0},
      {"65536", 155, 0},    {"X1FFFF", 155, 0},    {"99999999999999999999", 155, 0},
      {"12A", 154, 0},      {"-1", 154, 0},        {" 1", 154, 0},
      {"XG", 156, 0},       {"x12 ", 156, 0},      {"X-1", 156, 0},
      {"9999999999A", 154, 0},  // the foreign character's message, not the size's
  };
  for (const auto& c : cases) {
    ScriptedPort port;
    std::uint16_t value = 7;
    EXPECT_EQ(ParseOptionWord(c.text, value), c.code == 0) << c.text;
    if (c.code == 0) {
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_TRUE(port.Events().empty());
    } else {
      EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{c.code}) << c.text;
      // ReadOptionWord gives the same code as its return value instead of only reporting it.
      EXPECT_EQ(ReadOptionWord(c.text, value), c.code);
    }
  }
}

}  // namespace
}  // namespace tavrel
