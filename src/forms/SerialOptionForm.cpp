/*
 * Drives the serial number and option word dialog. Open fills the texts from serialNumber and
 * optionWord and reads the check-box labels from the header of filePath. The edits run shape
 * checks that only enable OK, and Accept does the full parsing and writes both values back. The
 * check-box button goes through PrepareOptionSelection and FinishOptionSelection, which read and
 * rewrite optionText_ and swap the help topic.
 */
#include "forms/SerialOptionForm.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "lodfile/FileHeader.h"
#include "lodfile/OptionWordText.h"
#include "forms/OptionSelectForm.h"
#include "forms/SerialNumberParse.h"
#include "platform/StdioFile.h"
#include "report/ErrorReporting.h"
#include "report/HelpTopics.h"
#include "report/MessageCode.h"
#include "values/Position.h"
#include "values/SerialNumber.h"

namespace tavrel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Expects a character that IsHex accepted; anything that is not a digit or a lower-case letter is
// taken as upper-case A to F.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

std::string OptionWordText(unsigned value) {
  char text[8];
  // Masked to 16 bits, so 0x12345 gives "X2345".
  std::snprintf(text, sizeof text, "X%04X", value & 0xFFFFu);
  return text;
}

bool OptionTextLooksValid(const std::string& text) {
  if (text.empty()) return false;
  // Text that does not start with an upper-case X must be all decimal digits, so a lower-case x
  // fails here. "X" alone is refused.
  if (text[0] != 'X') {
    for (char c : text)
      if (!IsDigit(c)) return false;
    return true;
  }
  if (text.size() < 2) return false;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (!IsHex(text[i])) return false;
  return true;
}

bool SerialTextLooksValid(const std::string& text, int accessLevel) {
  // At level 2 an empty serial text passes, because Accept substitutes a default text.
  if (accessLevel == 2 && text.empty()) return true;
  if (text.size() != 7 || !IsLetter(text[0])) return false;
  // The seventh character, and a second one that is neither letter nor
  // digit, are left to the parser at OK.
  if (IsLetter(text[1]) || IsDigit(text[1])) {
    // When the second character is a letter or a digit, positions 2 to 5 must be digits: "AB01234"
    // passes.
    for (std::size_t i = 2; i <= 5; ++i)
      if (!IsDigit(text[i])) return false;
  }
  return true;
}

void SerialOptionForm::Open() {
  HelpContext = kHelpTopicSerialOption;
  okEnabled_ = false;
  caption_ = module.multiFrame
                 ? SlotName(module.frame, module.slot) + ": Change Serial number & Option"
                 : "Slot: " + std::to_string(module.slot) + " Change Serial number & Option";
  optionText_ = OptionWordText(optionWord);
  serialText_ = SerialNumberToText(serialNumber);
  // Before any edit, OK depends only on the level and on whether the serial number gave a text;
  // the option text is first checked at an edit.
  okEnabled_ = accessLevel == 2 || !serialText_.empty();

  optionStrings_ = {};
  optionButtonEnabled_ = false;
  // The button is enabled only when the header was read and at least one of its 16 option strings
  // is nonempty.
  if (module.hasRecord && !filePath.empty() && module.recordHasOptions) {
    CFileHeader header;
    UniqueFile file = OpenFile(filePath, "rb");
    if (file && header.ReadHeader(file.get())) {
      bool any = false;
      for (int i = 0; i < 16; ++i) {
        optionStrings_[i] = header.GetOptionString(i);
        any = any || !optionStrings_[i].empty();
      }
      optionButtonEnabled_ = any;
    }
  }
  // Hidden only when a record exists and says the module has no options; without a record the
  // group shows.
  optionGroupVisible_ = !(module.hasRecord && !module.recordHasOptions);
}

void SerialOptionForm::RunQuickChecks() {
  okEnabled_ = OptionTextLooksValid(optionText_) && SerialTextLooksValid(serialText_, accessLevel);
}

void SerialOptionForm::SetSerialText(const std::string& text) {
  serialText_ = text.substr(0, kSerialTextMax);
  RunQuickChecks();
}

void SerialOptionForm::SetOptionText(const std::string& text) {
  optionText_ = text;
  RunQuickChecks();
}

bool SerialOptionForm::Accept() {
  std::uint16_t option = 0;
  if (!ParseOptionWord(optionText_, option)) return false;
  std::string serialText = serialText_;
  // At level 2 an empty serial text is replaced by a fixed default text before parsing.
  if (accessLevel == 2 && serialText.empty()) serialText = "DD000001";
  std::uint32_t serial = 0;
  if (!ParseSerialNumber(serialText, serial)) {
    serialNumber = 0;
    return false;
  }
  serialNumber = serial;
  optionWord = option;
  HelpContext = 0;
  return true;
}

void SerialOptionForm::Cancel() { HelpContext = 0; }

std::optional<OptionSelectForm> SerialOptionForm::PrepareOptionSelection() {
  unsigned value = 0;
  const std::string& t = optionText_;
  if (!t.empty() && (t[0] == 'x' || t[0] == 'X')) {
    // Four hexadecimal digits after the x are read directly, and anything after them is ignored:
    // "X12AB" gives 0x12AB.
    if (t.size() >= 5 && IsHex(t[1]) && IsHex(t[2]) && IsHex(t[3]) && IsHex(t[4])) {
      value = static_cast<unsigned>((HexValue(t[1]) * 16 + HexValue(t[2])) * 256 +
                                    HexValue(t[3]) * 16 + HexValue(t[4]));
    } else {
      // Fewer than four hexadecimal digits: read it as the parser does.
      std::uint16_t parsed = 0;
      if (!ParseOptionWord(t, parsed)) return std::nullopt;
      value = parsed;
    }
  } else {
    // Text with no leading digits reads as 0.
    const unsigned long decimal = std::strtoul(t.c_str(), nullptr, 10);
    if (decimal > 65535) {
      ShowError(kErrValueTooLarge);
      return std::nullopt;
    }
    value = static_cast<unsigned>(decimal);
  }
  HelpContext = 1180;
  return OptionSelectForm(module.slot, module.frame, module.multiFrame, optionStrings_, value);
}

void SerialOptionForm::FinishOptionSelection(const OptionSelectForm* accepted) {
  if (accepted != nullptr) {
    optionText_ = OptionWordText(accepted->Value());
    RunQuickChecks();
  }
  HelpContext = kHelpTopicSerialOption;
}

}  // namespace tavrel
