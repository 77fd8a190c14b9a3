/*
 * Checks how serial-number text is parsed into its packed value, and the quick shape checks on
 * serial and option text. Also checks SerialOptionForm: Open fills the texts, caption and
 * controls; Accept parses both texts and reports failures through error codes on the ScriptedPort.
 * PrepareOptionSelection and FinishOptionSelection then edit the option word through an
 * OptionSelectForm whose check boxes come from the LOD file's labels. HelpContext is global, so
 * each test that sets it puts it back to 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "ScriptedPort.h"
#include "forms/OptionSelectForm.h"
#include "forms/SerialNumberParse.h"
#include "forms/SerialOptionForm.h"
#include "report/ErrorReporting.h"

namespace tavrel {
namespace {

using test::ScriptedPort;

// Packs the first letter's offset from 'A' from bit 27 up, the second field into bits 22 to 26,
// and the number into the low 22 bits. For example, Serial('B', 31, 1234) is
// (1<<27)|(31<<22)|1234, where 31 stands for no second letter.
constexpr std::uint32_t Serial(char a, int b, std::uint32_t n) {
  return (static_cast<std::uint32_t>(a - 'A') << 27) | (static_cast<std::uint32_t>(b) << 22) | n;
}

TEST(ParseSerialNumber, ValuesAndMessages) {
  struct Case {
    const char* text;
    bool ok;
    std::uint32_t value;
    unsigned code;  // message shown on failure
  };
  // The message codes split three ways. 164 is for text that does not start with a letter. 165 is
  // for a number that is negative or too large (4194304 is one past the 22-bit field). 166 is for
  // text of the wrong shape or a value of 0.
  const Case cases[] = {
      {"B001234", true, Serial('B', 31, 1234), 0},
      {"AB01234", true, Serial('A', 1, 1234), 0},
      {"ab01234", true, Serial('A', 1, 1234), 0},
      {"DD000001", true, Serial('D', 3, 1), 0},
      {"Z4194303", true, Serial('Z', 31, 4194303), 0},
      {"A4194304", false, 0, 165},
      {"A-5", false, 0, 165},
      {"A", false, 0, 166},
      {"AB", false, 0, 166},
      {"Axyz", false, 0, 166},
      {"1A00001", false, 0, 164},
      // Value 0 means "no serial number": the module would be skipped.
      {"AA00000", false, 0, 166},
      {"aa0", false, 0, 166},
      {"AA-0", false, 0, 166},
      {"AB00000", true, Serial('A', 1, 0), 0},
      {"A000000", true, Serial('A', 31, 0), 0},
      {"", false, 0, 164},
  };
  for (const auto& c : cases) {
    // A fresh port for each case means ErrorCodes holds only this case's messages.
    ScriptedPort port;
    std::string text = c.text;
    std::uint32_t value = 0;
    EXPECT_EQ(ParseSerialNumber(text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_TRUE(port.Events().empty()) << c.text;
    } else {
      EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{c.code}) << c.text;
    }
  }
}

TEST(ParseSerialNumber, UpperCasesInPlace) {
  ScriptedPort port;
  std::string text = "ab01234";
  std::uint32_t value = 0;
  ASSERT_TRUE(ParseSerialNumber(text, value));
  EXPECT_EQ(text, "AB01234");
}

TEST(SerialOptionQuickChecks, OptionText) {
  struct Case {
    const char* text;
    bool ok;
  };
  // A leading lowercase 'x' is refused, but lowercase hex digits after 'X' pass. "X1FFFF" has the
  // right shape even though Accept later refuses it as too large.
  const Case cases[] = {{"255", true},   {"X00FF", true}, {"x00ff", false}, {"X", false},
                        {"", false},     {"12A", false},  {"XG", false},    {"X1FFFF", true},
                        {"Xabc", true}};
  for (const auto& c : cases) EXPECT_EQ(OptionTextLooksValid(c.text), c.ok) << c.text;
}

TEST(SerialOptionQuickChecks, SerialText) {
  struct Case {
    const char* text;
    int level;
    bool ok;
  };
  // At level 1 an empty serial is refused, while at level 2 it passes and Accept fills in a
  // default. Some texts pass here only to be refused by the parser at OK.
  const Case cases[] = {
      {"B001234", 1, true},  {"AB01234", 1, true}, {"b001234", 3, true},
      {"B00123", 1, false},  {"B0012345", 1, false}, {"1001234", 1, false},
      {"B0A1234", 1, false}, {"", 1, false},        {"", 2, true},
      {"B-12345", 1, true},  // left to the parser at OK
      {"AB0123X", 1, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SerialTextLooksValid(c.text, c.level), c.ok) << c.text << " level " << c.level;
}

class SerialOptionFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The header gives labels only for option bits 0 and 5. The option button depends on this file
    // being there.
    path_ = ::testing::TempDir() + "serial_option_form.LOD";
    std::ofstream out(path_, std::ios::binary);
    out << "MODEL_ID:4660\r\nNOMENCLATURE:Example\r\nBURN_FILE:NONE\r\nFILE_TYPE:LOAD\r\n"
           "OPTION_BIT0:First\r\nOPTION_BIT5:Sixth\r\nEND_HEADER:\r\nS9030000FC\n";
  }
  void TearDown() override { std::remove(path_.c_str()); }

  SerialOptionForm MakeForm(int level) {
    SerialOptionForm form;
    // The caption shows slot 3. Tests below change single fields by name.
    form.module = {3, 0, 7, false, true, true};
    form.accessLevel = level;
    form.serialNumber = Serial('B', 31, 1234);
    // 258 is 0x102, shown as "X0102" with four hex digits.
    form.optionWord = 258;
    form.filePath = path_;
    return form;
  }

  std::string path_;
};

TEST_F(SerialOptionFormTest, OpeningFillsTextsCaptionAndControls) {
  ScriptedPort port;
  auto form = MakeForm(1);
  form.Open();
  // Open sets the help topic to 140.
  EXPECT_EQ(HelpContext, 140);
  EXPECT_EQ(form.Caption(), "Slot: 3 Change Serial number & Option");
  EXPECT_EQ(form.SerialText(), "B001234");
  EXPECT_EQ(form.OptionText(), "X0102");
  EXPECT_TRUE(form.OkEnabled());
  EXPECT_TRUE(form.OptionButtonEnabled());
  EXPECT_TRUE(form.OptionGroupVisible());

  form.module.multiFrame = true;
  form.module.frame = 1;
  form.Open();
  EXPECT_EQ(form.Caption(), "Exp-1/Slot-3: Change Serial number & Option");
  HelpContext = 0;
}

TEST_F(SerialOptionFormTest, OkEnabledAtOpeningByLevelAndSerial) {
  ScriptedPort port;
  auto form = MakeForm(1);
  // At level 1, a serial of 0 leaves OK disabled. At level 2 the same form enables it.
  form.serialNumber = 0;
  form.Open();
  EXPECT_FALSE(form.OkEnabled());
  form.accessLevel = 2;
  form.Open();
  EXPECT_TRUE(form.OkEnabled());
  HelpContext = 0;
}

TEST_F(SerialOptionFormTest, OptionControlsFollowRecordAndFile) {
  ScriptedPort port;
  auto form = MakeForm(1);
  form.module.recordHasOptions = false;
  form.Open();
  EXPECT_FALSE(form.OptionGroupVisible());
  EXPECT_FALSE(form.OptionButtonEnabled());

  form = MakeForm(1);
  form.module.hasRecord = false;
  form.Open();
  // With no record, the option group stays visible, but the button stays disabled.
  EXPECT_TRUE(form.OptionGroupVisible());  // no record: nothing is hidden
  EXPECT_FALSE(form.OptionButtonEnabled());

  form = MakeForm(1);
  // A missing file disables the option button even though the record has options.
  form.filePath = path_ + ".missing";
  form.Open();
  EXPECT_FALSE(form.OptionButtonEnabled());
  HelpContext = 0;
}

TEST_F(SerialOptionFormTest, AcceptParsesBothTexts) {
  ScriptedPort port;
  auto form = MakeForm(1);
  form.Open();
  form.SetSerialText("ab01234");
  form.SetOptionText("X00FF");
  EXPECT_TRUE(form.OkEnabled());
  ASSERT_TRUE(form.Accept());
  EXPECT_EQ(form.serialNumber, Serial('A', 1, 1234));
  EXPECT_EQ(form.optionWord, 255u);
  // A successful Accept leaves HelpContext at 0, not at the 140 that Open set.
  EXPECT_EQ(HelpContext, 0);

  // 0x1FFFF does not fit in 16 bits, so Accept fails with message 155.
  form.SetOptionText("X1FFFF");
  EXPECT_FALSE(form.Accept());
  EXPECT_EQ(port.ErrorCodes().back(), 155u);
}

TEST_F(SerialOptionFormTest, BadSerialClearsResultAndStaysOpen) {
  ScriptedPort port;
  auto form = MakeForm(1);
  form.Open();
  // The serial text is cut to seven characters as it is set.
  form.SetSerialText("A4194304");  // cut to 7 characters: "A419430"
  EXPECT_EQ(form.SerialText(), "A419430");
  form.SetSerialText("1A00001");
  EXPECT_FALSE(form.Accept());
  // A failed parse clears the stored serial number to 0, and the form stays open.
  EXPECT_EQ(form.serialNumber, 0u);
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{164});
  HelpContext = 0;
}

TEST_F(SerialOptionFormTest, SerialOfValueZeroIsRefusedAtOk) {
  // OK is enabled (the text has the right shape), but the value 0 would
  // mean "no serial number" and skip the module without a word.
  ScriptedPort port;
  auto form = MakeForm(1);
  form.Open();
  form.SetSerialText("AA00000");
  EXPECT_TRUE(form.OkEnabled());
  EXPECT_FALSE(form.Accept());
  EXPECT_EQ(form.serialNumber, 0u);
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{166});
  HelpContext = 0;
}

TEST_F(SerialOptionFormTest, ManufacturingLevelFillsInDefaultSerial) {
  ScriptedPort port;
  auto form = MakeForm(2);
  form.Open();
  form.SetSerialText("");
  EXPECT_TRUE(form.OkEnabled());
  ASSERT_TRUE(form.Accept());
  // The empty text at level 2 becomes the default, D with second field 3 and number 1, which
  // prints as "DD00001".
  EXPECT_EQ(form.serialNumber, Serial('D', 3, 1));
}

TEST_F(SerialOptionFormTest, CheckBoxesShowOnlyLabelledBitsAndKeepTheOthers) {
  ScriptedPort port;
  auto form = MakeForm(1);
  form.Open();
  // 0x8003 has bits 0, 1 and 15 set.
  form.SetOptionText("X8003");  // bits 0, 1 and 15
  auto select = form.PrepareOptionSelection();
  ASSERT_TRUE(select.has_value());
  EXPECT_EQ(HelpContext, 1180);
  EXPECT_EQ(select->Caption(), "Tavrel - Option Selection  Slot 3");
  // Only the bits that have a label in the file get a check box.
  ASSERT_EQ(select->UsedBits(), (std::vector<int>{0, 5}));
  EXPECT_EQ(select->Label(5), "Sixth");
  // Checked and SetChecked take an index into UsedBits, so index 1 is bit 5.
  EXPECT_TRUE(select->Checked(0));
  EXPECT_FALSE(select->Checked(1));
  select->SetChecked(0, false);
  select->SetChecked(1, true);
  select->Accept();
  // Finishing the selection writes the boxes back into the option text and puts the help topic
  // back to 140.
  form.FinishOptionSelection(&*select);
  EXPECT_EQ(form.OptionText(), "X8022");  // bits 1 and 15 untouched, 0 cleared, 5 set
  EXPECT_EQ(HelpContext, 140);

  // Without the X, the text is decimal, and 70000 is more than 65535. Message 155 is reported and
  // no selection form is made.
  form.SetOptionText("70000");
  EXPECT_FALSE(form.PrepareOptionSelection().has_value());
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{155});
  HelpContext = 0;
}

TEST(OptionSelectForm, MultiFrameCaption) {
  std::array<std::string, 16> labels{};
  // All the labels are empty, so no bit gets a check box.
  OptionSelectForm form(5, 1, true, labels, 0);
  EXPECT_EQ(form.Caption(), "Tavrel - Option Selection  Exp-1/Slot-5");
  EXPECT_TRUE(form.UsedBits().empty());
}

}  // namespace
}  // namespace tavrel
