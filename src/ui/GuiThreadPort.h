// The port the core sees while the window runs it on its worker thread:
// every call is carried out by the Qt port on the GUI thread, and the worker
// waits for the answer; an exception of the call is thrown again on the
// worker. On the GUI thread itself the calls go straight through. Every
// method of the port is pure, so each one here is a forward and none can be
// forgotten.
#pragma once

#include "forms/FormPort.h"
#include "port/UiPort.h"

namespace tavrel {

class GuiThreadPort : public UiPort, public FormPort {
 public:
  GuiThreadPort(UiPort& target, FormPort& forms) : target_(target), forms_(forms) {}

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
  bool IsMainWindowEnabled() override;
  void EnableMainWindow(bool enable) override;
  void UpdateMainWindow() override;
  // The GUI thread's event loop runs all the time the worker works, so from
  // the worker there is nothing to pump: a no-op there, and no keystrokes
  // to take (a wait is one sleep).
  void PumpKeyboardMessages() override;
  bool TakesKeystrokes() override;
  void ShowHelpTopic(int topic) override;
  bool RunBuildDialog(BuildLodForm& form) override;
  bool RunOptionStringsDialog(OptionGridModel& grid) override;
  void ShowInstrumentLists(const InstrumentLines& lines) override;
  void ClearUnsupportedList() override;
  void SetCurrentModule(const CurrentModule& module) override;
  void ReportModuleOutcome(int deviceIndex, ModuleOutcome outcome,
                           const std::string& note) override;
  void ShowStatusLine(const std::string& text) override;
  bool RunSerialOptionDialog(SerialOptionForm& form) override;
  bool RunOptionSelectDialog(OptionSelectForm& form) override;
  bool RunPasswordDialog(PasswordForm& form) override;

 private:
  UiPort& target_;
  FormPort& forms_;
};

}  // namespace tavrel
