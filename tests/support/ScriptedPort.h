// The test implementation of the user-interface port: records every call as
// a transcript event and answers questions from a script the test gives.
// A question the script does not expect fails the test.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/InstrumentLists.h"
#include "forms/FormPort.h"
#include "port/UiPort.h"

namespace tavrel::test {

// What the scripted user does in the build information dialog.
struct BuildDialogScript {
  std::string modelId;
  std::string nomenclature;
  std::string version;
  std::string outputPath;
  std::string inputPath;
  bool defineOptions = false;  // press "Define Option Strings" (see AnswerOptionStrings)
  bool pressOk = true;         // else Cancel
};

// What the scripted user types into the option strings editor: the text for
// each bit given, entered by moving the edit box there.
struct OptionStringsScript {
  std::vector<std::pair<int, std::string>> descriptions;
  bool pressOk = true;
};

struct PortEvent {
  std::string kind;    // "Error", "Warning", "VisaError", "ErrorText", "YesNo",
                       // "MessageBox", "Beep", "File", "ScanOpen", "ScanCount", ...
  std::string title;   // window title or caption
  unsigned code = 0;   // error code, or a count
  std::string text;    // message text
  std::string detail;  // second text (VISA text, received text, file title...)

  std::string ToString() const;
};

class ScriptedPort : public UiPort, public FormPort {
 public:
  ScriptedPort();  // installs itself as the port
  ~ScriptedPort() override;

  // Script: answers, consumed in order by the questions of the matching kind.
  void AnswerYesNo(Answer result);                        // AskYesNoDialog
  void AnswerMessageBox(Answer result);                   // message boxes with Yes/No
  void AnswerFile(std::optional<std::string> path);    // ChooseFile; nullopt: Cancel
  // RunBuildDialog: fills the form and presses OK or Cancel. An OK that the
  // form refuses (disabled, or a check fails) leaves the dialog with Cancel.
  void AnswerBuildDialog(BuildDialogScript script);
  void AnswerOptionStrings(OptionStringsScript script);   // RunOptionStringsDialog
  // The form dialogs: the callback does what the user does in the open
  // dialog and returns Answer::Ok (press OK) or Answer::Cancel. An OK that is
  // disabled or that the form refuses keeps the dialog open: the next answer
  // of the same kind goes on in it.
  void AnswerSerialOption(std::function<Answer(SerialOptionForm&)> user);
  void AnswerOptionSelect(std::function<Answer(OptionSelectForm&)> user);
  void AnswerPassword(std::function<Answer(PasswordForm&)> user);
  // Types the text into the password dialog and presses OK, or presses Cancel.
  void AnswerPassword(const std::string& text);
  void CancelPassword();
  // Answers left unused (checked by the destructor unless cleared).
  std::size_t PendingAnswers() const { return answers_.size(); }
  void ClearAnswers() { answers_.clear(); }

  const std::vector<PortEvent>& Events() const { return events_; }
  // Events of one kind.
  std::vector<PortEvent> EventsOf(const std::string& kind) const;
  // Codes of every error dialog (Error, Warning, VisaError, ErrorText) in order.
  std::vector<unsigned> ErrorCodes() const;
  // The transcript as lines, for failure messages.
  std::string Transcript() const;
  void ClearEvents() { events_.clear(); }

  int KeyboardPumps() const { return keyboardPumps_; }
  int WaitCursorDepth() const { return waitCursor_; }
  const std::vector<FileDialogRequest>& FileRequests() const { return fileRequests_; }

  // The instrument lists as last shown; tests may also set them.
  const InstrumentLines& Lists() const { return lists_; }
  void SetLists(InstrumentLines lines) { lists_ = std::move(lines); selected_.clear(); }
  // Highlights these positions of the upper list (the others not).
  void SelectSupported(std::set<int> positions) { selected_ = std::move(positions); }
  // Highlights every entry of the upper list.
  void SelectAllSupported();
  const std::set<int>& SelectedSupported() const { return selected_; }
  int HelpContextSeenInLastError() const { return helpContextInLastError_; }

  // UiPort
  void ShowErrorDialog(const ErrorDialogContent& content) override;
  Answer AskYesNoDialog(const std::string& text) override;
  Answer ShowMessageBox(const MessageBoxContent& content) override;
  void Beep() override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void OpenScanningDialog() override;
  void SetScanningCount(int count) override;
  void CloseScanningDialog() override;
  void OpenArchiveProgress(const std::string& title) override;
  void SetArchiveBlockCount(int blocks) override;
  void CloseArchiveProgress() override;
  void OpenLoadProgress(const LoadProgressContent& content) override;
  void SetLoadProgress(const std::string& percentText, double fraction) override;
  void CloseLoadProgress() override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  bool IsMainWindowEnabled() override { return mainEnabled_; }
  void EnableMainWindow(bool enable) override;
  void UpdateMainWindow() override;
  void PumpKeyboardMessages() override { ++keyboardPumps_; }
  bool TakesKeystrokes() override { return takesKeystrokes_; }
  void SetTakesKeystrokes(bool takes) { takesKeystrokes_ = takes; }
  void ShowHelpTopic(int topic) override;
  bool RunBuildDialog(BuildLodForm& form) override;
  bool RunOptionStringsDialog(OptionGridModel& grid) override;
  int SupportedListCount() { return static_cast<int>(lists_.supported.size()); }
  bool IsSupportedListSelected(int position) { return selected_.count(position) != 0; }
  int SupportedListDeviceIndex(int position);
  void ShowInstrumentLists(const InstrumentLines& lines) override;
  void ClearUnsupportedList() override;
  bool RunSerialOptionDialog(SerialOptionForm& form) override;
  bool RunOptionSelectDialog(OptionSelectForm& form) override;
  bool RunPasswordDialog(PasswordForm& form) override;
  void SetCurrentModule(const CurrentModule& module) override { current_ = module; }
  void ReportModuleOutcome(int /*deviceIndex*/, ModuleOutcome /*outcome*/,
                           const std::string& /*note*/) override {}
  void ShowStatusLine(const std::string& text) override {
    if (!text.empty()) statusLines_.push_back(text);
  }
  const std::vector<std::string>& StatusLines() const { return statusLines_; }
  const CurrentModule& Current() const { return current_; }
  const std::vector<LoadProgressContent>& LoadProgressOpened() const { return loadOpened_; }
  const std::vector<ErrorDialogContent>& ErrorDialogs() const { return errorDialogs_; }

 protected:
  struct Scripted {
    std::string kind;
    Answer result = Answer::Cancel;
    std::optional<std::string> path;
    std::optional<BuildDialogScript> build;
    std::optional<OptionStringsScript> options;
    std::function<Answer(SerialOptionForm&)> serialOption;
    std::function<Answer(OptionSelectForm&)> optionSelect;
    std::function<Answer(PasswordForm&)> password;
  };
  // Takes the next answer; fails the test when it is missing or of another kind.
  std::optional<Scripted> Take(const std::string& kind, const std::string& question);
  void Record(PortEvent e) { events_.push_back(std::move(e)); }

 private:
  std::deque<Scripted> answers_;
  std::vector<PortEvent> events_;
  std::vector<FileDialogRequest> fileRequests_;
  int keyboardPumps_ = 0;
  bool takesKeystrokes_ = true;
  int waitCursor_ = 0;
  bool mainEnabled_ = true;
  int helpContextInLastError_ = 0;
  InstrumentLines lists_;
  std::set<int> selected_;
  CurrentModule current_;
  std::vector<LoadProgressContent> loadOpened_;
  std::vector<ErrorDialogContent> errorDialogs_;
  std::vector<std::string> statusLines_;
};

}  // namespace tavrel::test
