#include "lodfile/BuildLodForm.h"

#include <sys/stat.h>

#include "instrument/ErrorReporting.h"
#include "instrument/StringTable.h"
#include "lodfile/FileHeader.h"
#include "lodfile/OptionWordText.h"
#include "lodfile/VersionText.h"
#include "platform/UiPort.h"

namespace tavrel {

namespace {

constexpr unsigned kErrHexMissing = 169;
constexpr unsigned kErrHeaderLineTooLong = 186;

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

void BuildLodForm::OnInitDialog() { HelpContext = kHelpContext; }

bool BuildLodForm::IsOkEnabled() const {
  return !modelIdText_.empty() && !nomenclature_.empty() && !versionText_.empty() &&
         !outputPath_.empty() && !inputPath_.empty();
}

void BuildLodForm::SelectLodFile() {
  FileDialogRequest request;
  request.mode = FileDialogMode::Save;
  request.defaultExt = "LOD";
  request.defaultName = "*.LOD";
  request.filter = LoadString(IDS_FILTER_LOD);
  request.hideReadOnly = true;
  request.overwritePrompt = true;
  request.pathMustExist = true;
  HelpContext = 0;
  const auto path = Ui().ChooseFile(request);
  HelpContext = kHelpContext;
  if (path) outputPath_ = *path;
}

void BuildLodForm::SelectHexFile() {
  FileDialogRequest request;
  request.mode = FileDialogMode::Save;  // the same dialog type as for the output
  request.defaultExt = "HEX";
  request.defaultName = "*.HEX";
  request.filter = LoadString(IDS_FILTER_HEX);
  request.hideReadOnly = true;
  request.fileMustExist = true;
  HelpContext = 0;
  const auto path = Ui().ChooseFile(request);
  HelpContext = kHelpContext;
  if (path) inputPath_ = *path;
}

void BuildLodForm::DefineOptionStrings() {
  // The editor works on the descriptions this form builds from, so those
  // taken earlier are what it shows.
  HelpContext = kOptionEditorHelpContext;
  optionStrings_.OnCreate();
  const bool ok = Ui().RunOptionStringsDialog(optionStrings_);
  optionStrings_.OnEditFocusLost();  // closing takes the focus from the edit box
  if (ok) optionsDefined_ = true;
  HelpContext = kHelpContext;
}

void BuildLodForm::OnHelp() const { Ui().ShowHelpTopic(kHelpContext); }

bool BuildLodForm::HeaderLinesFit() const {
  // The reader takes a line of at most 126 characters with its CR; a longer
  // one would make a file that the program refuses to load.
  auto fits = [](const std::string& key, const std::string& value) {
    if (key.size() + 1 + value.size() <= kHeaderLineTextMax) return true;
    ShowErrorWithText(kErrHeaderLineTooLong, key.c_str());
    return false;
  };
  if (!fits("NOMENCLATURE", nomenclature_)) return false;
  if (optionsDefined_) {
    for (int n = 0; n < OptionGridModel::kRowCount; ++n) {
      const std::string& text = optionStrings_.GetOptionString(n);
      if (!text.empty() && !fits("OPTION_BIT" + std::to_string(n), text)) return false;
    }
  }
  return true;
}

bool BuildLodForm::OnOK() {
  std::uint16_t modelId = 0;
  if (!ParseOptionWord(modelIdText_, modelId)) return false;
  int major = 0;
  int minor = 0;
  if (!ParseVersion(versionText_, major, minor)) return false;
  if (!FileExists(inputPath_)) {
    ShowError(kErrHexMissing);
    return false;
  }
  if (!HeaderLinesFit()) return false;
  modelId_ = modelId;
  versionMajor_ = major;
  versionMinor_ = minor;
  HelpContext = 0;
  return true;
}

}  // namespace tavrel
