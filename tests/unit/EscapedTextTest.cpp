// Text from outside as it may meet a terminal or a file name.
#include <gtest/gtest.h>

#include "values/EscapedText.h"

namespace tavrel {
namespace {

TEST(EscapedText, ControlsAndBytesThatAreNoUtf8BecomeEscapes) {
  struct Case {
    const char* name;
    std::string text;
    std::string escaped;
    std::string keptLines;  // with LineBreaks::Kept
  };
  const Case cases[] = {
      {"plain", "MF/Slot-1 XQV4051.LOD", "MF/Slot-1 XQV4051.LOD", "MF/Slot-1 XQV4051.LOD"},
      {"line breaks and tab", "a\nb\r\tc", "a\\nb\\r\\tc", "a\nb\\r\\tc"},
      {"ESC, BEL, NUL and DEL", std::string("\x1b]0;t\x07\0\x7f", 8), "\\x1B]0;t\\x07\\x00\\x7F",
       "\\x1B]0;t\\x07\\x00\\x7F"},
      {"UTF-8 stays", "Prüfgerät 测试 🙂", "Prüfgerät 测试 🙂", "Prüfgerät 测试 🙂"},
      // U+009B is CSI: a terminal obeys the C1 controls as it obeys ESC [.
      {"C1 control", "a\xc2\x9b" "2Jb", "a\\xC2\\x9B2Jb", "a\\xC2\\x9B2Jb"},
      {"U+00A0 is no control", "a\xc2\xa0" "b", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
      {"stray and cut-short bytes", "\xff\x80x\xe2\x82", "\\xFF\\x80x\\xE2\\x82", "\\xFF\\x80x\\xE2\\x82"},
      {"overlong and surrogate", "\xc0\xaf\xed\xa0\x80", "\\xC0\\xAF\\xED\\xA0\\x80",
       "\\xC0\\xAF\\xED\\xA0\\x80"},
      {"escaped twice is escaped once", "\\x1B\\n", "\\x1B\\n", "\\x1B\\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapedText(c.text), c.escaped) << c.name;
    EXPECT_EQ(EscapedText(c.text, LineBreaks::Kept), c.keptLines) << c.name;
  }
}

}  // namespace
}  // namespace tavrel
