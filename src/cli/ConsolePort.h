// The user-interface port on a terminal: messages go to stderr as
// "TITLE [CODE]: TEXT", the boxes that end a command to stdout as the GUI
// says them, questions are answered by --yes, else asked on a terminal,
// else No; file dialogs and the build dialogs are answered from the command
// line; progress is drawn only on a terminal.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/ShownMessage.h"
#include "platform/UiPort.h"

namespace tavrel::cli {

class ProgressLine;

struct ConsoleBehaviour {
  bool yes = false;           // every question answered Yes
  bool quiet = false;         // only errors
  bool json = false;          // stdout is kept for the JSON document
  bool canAsk = false;        // a user at a terminal answers questions
  bool drawProgress = false;  // stderr is a terminal
};

// The file a file dialog is answered with: the dialog whose title names the
// module's position (as the lists show it) and that opens or saves.
struct FileAnswer {
  FileDialogMode mode = FileDialogMode::Open;
  std::string position;
  std::string path;
};

class ConsolePort : public UiPort {
 public:
  explicit ConsolePort(const ConsoleBehaviour& behaviour);  // installs itself
  ~ConsolePort() override;
  ConsolePort(const ConsolePort&) = delete;
  ConsolePort& operator=(const ConsolePort&) = delete;

  void AddFileAnswer(FileAnswer answer) { fileAnswers_.push_back(std::move(answer)); }
  // The build-lod options that answer the build and option-strings dialogs.
  void SetBuildAnswers(const BuildLodRequest* request) { build_ = request; }

  // Everything shown, in order.
  const std::vector<ShownMessage>& Shown() const { return shown_; }
  // Error dialogs shown (errors, warnings, VISA errors).
  int ErrorCount() const { return errorCount_; }
  // Whether the last build dialog was closed with OK.
  bool BuildAccepted() const { return buildAccepted_; }

  // A message of the CLI itself, said the same way as the core's.
  void Say(const std::string& text, bool isError);

  // UiPort
  void ShowErrorDialog(const ErrorDialogContent& content) override;
  int AskYesNoDialog(const std::string& text) override;
  int ShowMessageBox(const MessageBoxContent& content) override;
  void Beep() override {}
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void OpenScanningDialog() override;
  void SetScanningCount(int count) override;
  void CloseScanningDialog() override;
  void OpenArchiveProgress(const std::string& title) override;
  void SetArchiveBlockCount(int blocks) override;
  void CloseArchiveProgress() override;
  void OpenLoadProgress(const std::string& title, unsigned barColour,
                        const std::string& activity) override;
  void SetLoadProgress(const std::string& percentText, double fraction) override;
  void CloseLoadProgress() override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
  bool IsMainWindowEnabled() override { return mainWindowEnabled_; }
  void EnableMainWindow(bool enable) override { mainWindowEnabled_ = enable; }
  void UpdateMainWindow() override {}
  void PumpKeyboardMessages() override {}  // no window takes keystrokes
  void ShowHelpTopic(int /*topic*/) override {}
  bool RunBuildDialog(BuildLodForm& form) override;
  bool RunOptionStringsDialog(OptionGridModel& grid) override;

 private:
  // Yes or No, as the behaviour says; shows and records the question.
  bool Answer(const std::string& caption, const std::string& text);
  void ToStderr(const std::string& text);

  ConsoleBehaviour behaviour_;
  std::unique_ptr<ProgressLine> progress_;
  std::string progressTitle_;
  std::string progressActivity_;
  std::deque<FileAnswer> fileAnswers_;
  const BuildLodRequest* build_ = nullptr;
  std::vector<ShownMessage> shown_;
  int errorCount_ = 0;
  bool buildAccepted_ = false;
  bool mainWindowEnabled_ = true;
};

// CR LF and lone CR as LF: how a box's text reads on a terminal.
std::string PlainLines(const std::string& text);

}  // namespace tavrel::cli
