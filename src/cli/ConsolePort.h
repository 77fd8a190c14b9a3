// The user-interface port on a terminal: messages go to stderr as
// "TITLE [CODE]: TEXT", the boxes that end a command to stdout as the GUI
// says them, questions are answered by --yes, else asked on a terminal,
// else No; file dialogs and the serial-number, password and build dialogs
// are answered from the command line; progress is drawn only on a
// terminal; the upper list's selection is the modules named by -m.
#pragma once

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/ShownMessage.h"
#include "cli/TargetModule.h"
#include "engine/InstrumentLists.h"
#include "forms/FormPort.h"
#include "port/UiPort.h"

namespace tavrel::cli {

class ProgressLine;
class SecretText;

struct ConsoleBehaviour {
  bool yes = false;           // every question answered Yes
  bool quiet = false;         // only errors
  bool json = false;          // stdout is kept for the JSON document
  bool canAsk = false;        // a user at a terminal answers questions
  bool drawProgress = false;  // stderr is a terminal
  bool recover = false;       // restore --recover: Yes to the recovery question
};

class ConsolePort : public UiPort, public FormPort {
 public:
  explicit ConsolePort(const ConsoleBehaviour& behaviour);  // installs itself
  ~ConsolePort() override;
  ConsolePort(const ConsolePort&) = delete;
  ConsolePort& operator=(const ConsolePort&) = delete;

  // The modules a command acts on: the source of the answers to their file
  // and serial-number dialogs, and what messages are said to concern.
  void SetTargets(std::vector<TargetModule> targets);
  const std::vector<TargetModule>& Targets() const { return targets_; }
  // The access code that answers the password dialog; null: Cancel.
  void SetPasswordAnswer(const SecretText* code) { password_ = code; }
  // The build-lod options that answer the build and option-strings dialogs.
  void SetBuildAnswers(const BuildLodRequest* request) { build_ = request; }

  // The lines the core last put into the lists.
  const InstrumentLines& Lines() const { return lines_; }
  // Everything shown, in order.
  const std::vector<ShownMessage>& Shown() const { return shown_; }
  // Error dialogs shown (errors, warnings, VISA errors).
  int ErrorCount() const { return errorCount_; }
  // Whether the last build dialog was closed with OK.
  bool BuildAccepted() const { return buildAccepted_; }

  // A message of the CLI itself, said the same way as the core's.
  void Say(const std::string& text, bool isError);
  // The line a command ends with, on stdout as the core's result box is.
  void SayResult(const std::string& text);

  // UiPort
  void ShowErrorDialog(const ErrorDialogContent& content) override;
  Answer AskYesNoDialog(const std::string& text) override;
  Answer ShowMessageBox(const MessageBoxContent& content) override;
  void Beep() override {}
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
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
  bool IsMainWindowEnabled() override { return mainWindowEnabled_; }
  void EnableMainWindow(bool enable) override { mainWindowEnabled_ = enable; }
  void UpdateMainWindow() override;
  void PumpKeyboardMessages() override {}  // no window takes keystrokes
  bool TakesKeystrokes() override { return false; }
  void ShowHelpTopic(int /*topic*/) override {}
  bool RunBuildDialog(BuildLodForm& form) override;
  bool RunOptionStringsDialog(OptionGridModel& grid) override;
  void ShowInstrumentLists(const InstrumentLines& lines) override;
  void ClearUnsupportedList() override { lines_.unsupported.clear(); }
  bool RunSerialOptionDialog(SerialOptionForm& form) override;
  bool RunOptionSelectDialog(OptionSelectForm& /*form*/) override { return false; }
  bool RunPasswordDialog(PasswordForm& form) override;
  void SetCurrentModule(const CurrentModule& module) override;
  // The position of the module that messages concern now; empty when none.
  std::string CurrentPosition() const;
  void ReportModuleOutcome(int deviceIndex, ModuleOutcome outcome,
                           const std::string& note) override;
  void ShowStatusLine(const std::string& text) override;

 private:
  // Yes or No, as the behaviour says; shows and records the question.
  bool AskUser(const std::string& caption, const std::string& text);
  void ToStderr(const std::string& text);
  // Records a message, with the module it concerns when that is known.
  void Record(ShownMessage message);
  int TargetOfDevice(int deviceIndex) const;
  int TargetAtSlot(int frame, int slot) const;

  ConsoleBehaviour behaviour_;
  std::unique_ptr<ProgressLine> progress_;
  std::string progressTitle_;
  std::string progressActivity_;
  std::chrono::steady_clock::time_point loadStarted_;
  std::vector<TargetModule> targets_;
  int current_ = -1;  // target that messages concern now
  int currentDevice_ = -1;  // device index of the module they concern; -1: none
  std::string currentElsewhere_;  // the module they concern when it is no target
  InstrumentLines lines_;
  const SecretText* password_ = nullptr;
  const BuildLodRequest* build_ = nullptr;
  std::vector<ShownMessage> shown_;
  int errorCount_ = 0;
  bool buildAccepted_ = false;
  bool buildAsked_ = false;  // the answers are given once: asked again is Cancel
  bool mainWindowEnabled_ = true;
};

// CR LF and lone CR as LF: how a box's text reads on a terminal.
std::string PlainLines(const std::string& text);

}  // namespace tavrel::cli
