// The rules of the "Serial number & Option Word" dialog: what it shows when
// it opens, when OK is enabled, what OK parses, and the option check boxes.
// The Qt dialog and the console front end bind to this form.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tavrel {

class OptionSelectForm;

class SerialOptionForm {
 public:
  struct Module {
    int slot = -1;
    int frame = -1;
    int deviceIndex = -1;
    bool multiFrame = false;
    bool hasRecord = false;         // the module has a supported-module record
    bool recordHasOptions = false;  // that record's HasOptions flag
  };

  // Filled by the caller before opening.
  Module module;
  int accessLevel = 0;
  std::uint32_t serialNumber = 0;
  unsigned optionWord = 0;
  std::string filePath;  // .LOD whose option strings label the check boxes

  // Opening: reads the option strings of filePath, sets the texts, the
  // caption, OK and the option controls. Sets the help topic 140.
  void Open();

  const std::string& Caption() const { return caption_; }
  const std::string& SerialText() const { return serialText_; }
  const std::string& OptionText() const { return optionText_; }
  bool OkEnabled() const { return okEnabled_; }
  bool OptionButtonEnabled() const { return optionButtonEnabled_; }
  // False when the module's record says it has no option word: the option
  // group is hidden and OK/Cancel move up.
  bool OptionGroupVisible() const { return optionGroupVisible_; }
  const std::array<std::string, 16>& OptionStrings() const { return optionStrings_; }

  // Edits; each runs the quick checks that enable OK. The serial text takes
  // at most 7 characters.
  void SetSerialText(const std::string& text);
  void SetOptionText(const std::string& text);

  // OK: parses both texts (messages on failure). True closes the dialog;
  // then SerialNumber()/OptionWord() hold the results.
  bool Accept();
  // Cancel.
  void Cancel();

  // "Option Check Boxes": the form of the check-box dialog, or nothing when
  // the current option text is out of range (message 155 shown).
  std::optional<OptionSelectForm> PrepareOptionSelection();
  // After the check-box dialog: OK takes its value into the option text.
  void FinishOptionSelection(const OptionSelectForm* accepted);

  static constexpr std::size_t kSerialTextMax = 7;

 private:
  void RunQuickChecks();

  std::string caption_;
  std::string serialText_;
  std::string optionText_;
  bool okEnabled_ = false;
  bool optionButtonEnabled_ = false;
  bool optionGroupVisible_ = true;
  std::array<std::string, 16> optionStrings_;
};

// The quick checks, exposed for the tests and the console front end.
bool OptionTextLooksValid(const std::string& text);
bool SerialTextLooksValid(const std::string& text, int accessLevel);

// "X" and four upper-case hexadecimal digits.
std::string OptionWordText(unsigned value);

}  // namespace tavrel
