// The port the core sees while the window runs it on its worker thread:
// every call is carried out by the Qt port on the GUI thread, and the worker
// waits for the answer. On the GUI thread itself the calls go straight
// through.
#pragma once

#include "port/UiPort.h"

namespace tavrel {

class GuiThreadPort : public UiPort {
 public:
  explicit GuiThreadPort(UiPort& target) : target_(target) {}

  void ShowErrorDialog(const ErrorDialogContent& content) override;
  int AskYesNoDialog(const std::string& text) override;
  int ShowMessageBox(const MessageBoxContent& content) override;
  void Beep() override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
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
  bool IsMainWindowEnabled() override;
  void EnableMainWindow(bool enable) override;
  void UpdateMainWindow() override;
  // The GUI thread's event loop runs all the time the worker works, so from
  // the worker there is nothing to pump: a no-op there.
  void PumpKeyboardMessages() override;
  void ShowHelpTopic(int topic) override;
  bool RunBuildDialog(BuildLodForm& form) override;
  bool RunOptionStringsDialog(OptionGridModel& grid) override;
  int SupportedListCount() override;
  bool IsSupportedListSelected(int position) override;
  int SupportedListDeviceIndex(int position) override;
  void ShowInstrumentLists(const InstrumentLines& lines) override;
  void ClearUnsupportedList() override;
  void SetCurrentModule(int deviceIndex) override;
  void ReportModuleOutcome(int deviceIndex, ModuleOutcome outcome,
                           const std::string& note) override;
  bool RunSerialOptionDialog(SerialOptionForm& form) override;
  bool RunOptionSelectDialog(OptionSelectForm& form) override;
  bool RunPasswordDialog(PasswordForm& form) override;

 private:
  UiPort& target_;
};

}  // namespace tavrel
