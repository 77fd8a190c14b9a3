#include "forms/BuildLodForm.h"

#include <sys/stat.h>

#include "forms/FormPort.h"
#include "lodfile/FileHeader.h"
#include "lodfile/LodExtension.h"
#include "lodfile/OptionWordText.h"
#include "lodfile/VersionText.h"
#include "platform/FileIdentity.h"
#include "platform/RegularFile.h"
#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "report/StringTable.h"

namespace tavrel {

namespace {

bool HasNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// A name holding a NUL cannot name a file: the system would take only its
// beginning.
bool FileExists(const std::string& path) {
  struct stat st;
  return !HasNul(path) && ::stat(path.c_str(), &st) == 0;
}

bool FailWithText(unsigned code, const std::string& text) {
  ShowErrorWithText(code, text.c_str());
  return false;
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
  request.filters = FileFiltersFromTable(LoadString(IDS_FILTER_LOD));
  request.overwritePrompt = true;
  request.pathMustExist = true;
  HelpContext = 0;
  const auto path = Ui().ChooseFile(request);
  HelpContext = kHelpContext;
  if (path) {
    outputPath_ = *path;
    // The dialog asks before it gives an existing file.
    confirmedOutput_ = FileExists(*path) ? *path : std::string();
  }
}

void BuildLodForm::SelectHexFile() {
  FileDialogRequest request;
  // An input: a dialog that opens an existing file, not one that names a
  // file to write.
  request.mode = FileDialogMode::Open;
  request.pathMustExist = true;
  request.defaultExt = "HEX";
  request.defaultName = "*.HEX";
  request.filters = FileFiltersFromTable(LoadString(IDS_FILTER_HEX));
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
  // The editor works in place; Cancel puts back what was there before.
  const OptionGridModel before = optionStrings_;
  const bool ok = Forms().RunOptionStringsDialog(optionStrings_);
  optionStrings_.OnEditFocusLost();  // closing takes the focus from the edit box
  if (ok)
    optionsDefined_ = true;
  else
    optionStrings_ = before;
  HelpContext = kHelpContext;
}

void BuildLodForm::OnHelp() const { Ui().ShowHelpTopic(kHelpContext); }

bool BuildLodForm::HeaderLinesFit() const {
  // Every text must read back as typed: the reader takes a line of at most
  // 126 characters with its CR, ends it at a line break and refuses an empty
  // value; other control characters would not survive an editor either.
  auto fits = [](const std::string& key, const std::string& value) {
    if (HasControlCharacter(value)) return FailWithText(kErrHeaderControlCharacter, key);
    const unsigned code = HeaderLineProblem(key, value);
    return code == 0 || FailWithText(code, key);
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

bool BuildLodForm::FilesUsable() const {
  if (!FileExists(inputPath_)) {
    ShowError(kErrHexMissing);
    return false;
  }
  if (!IsRegularOrMissing(inputPath_)) return FailWithText(kErrNotRegularFile, inputPath_);
  if (HasNul(outputPath_)) return FailWithText(kErrOpenFile, outputPath_);
  // Building onto the HEX file would destroy it before it is read.
  if (IsSameFile(outputPath_, inputPath_)) {
    ShowError(kErrOutputIsInput);
    return false;
  }
  if (!IsRegularOrMissing(outputPath_)) return FailWithText(kErrNotRegularFile, outputPath_);
  return true;
}

bool BuildLodForm::OnOK() {
  outputPath_ = WithLodExtension(outputPath_);
  std::uint16_t modelId = 0;
  if (!ParseOptionWord(modelIdText_, modelId)) return false;
  if (modelId == 0) {  // a header with model ID 0 is refused when read
    ShowError(kErrModelIdZero);
    return false;
  }
  int major = 0;
  int minor = 0;
  if (!ParseVersion(versionText_, major, minor)) return false;
  if (!FilesUsable()) return false;
  if (!HeaderLinesFit()) return false;
  modelId_ = modelId;
  versionMajor_ = major;
  versionMinor_ = minor;
  HelpContext = 0;
  return true;
}

}  // namespace tavrel
