// The user-interface port on Qt: every dialog, message box, file dialog,
// progress window, cursor and repaint the core asks for, as real windows.
#pragma once

#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/CompletionMessage.h"
#include "forms/FormPort.h"
#include "port/UiPort.h"
#include "ui/CoreThread.h"

class QWidget;

namespace tavrel {

class CArchiveProgressDlg;
class CLoadProgressDlg;
class ScanningWindow;
class HelpViewer;
class GuiThreadPort;

// The core is given a GuiThreadPort in front of this port, so that the core
// may run on the worker thread; every call of this class runs on the GUI
// thread.
class QtPort : public UiPort, public FormPort {
 public:
  QtPort();  // installs itself (behind the GUI-thread port) as the port
  ~QtPort() override;
  QtPort(const QtPort&) = delete;
  QtPort& operator=(const QtPort&) = delete;

  // The installed Qt port, if any.
  static QtPort* Instance();

  void ShowHelpSearch();
  // The next file dialog that opens a file for this module proposes path
  // (the details pane's "Restore from ..."); -1 takes the proposal back.
  void ProposeFile(int deviceIndex, std::string path);
  HelpViewer* Help();  // created on first use
  ScanningWindow* ScanningDialog() const;
  CArchiveProgressDlg* ArchiveProgressDialog() const;
  CLoadProgressDlg* LoadProgressDialog() const;
  int WaitCursorDepth() const { return waitCursorDepth_; }
  // Runs core work (start-up, a command, shutdown) on the core's worker
  // thread while this thread keeps the windows alive; returns when done.
  // False: refused, as another job is in hand (see CoreThread::Run).
  [[nodiscard]] bool RunOnCore(const std::function<void()>& job);
  // Whether core work is in hand: the core's state is then the worker's.
  bool CoreBusy() const { return core_.Busy(); }
  // See CoreThread::WaitUntilIdle.
  bool WaitUntilCoreIdle(std::chrono::milliseconds limit) { return core_.WaitUntilIdle(limit); }

  // The line of an error dialog that names the module it is about.
  static constexpr int kModuleLineId = 1021;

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
  bool IsMainWindowEnabled() override;
  void EnableMainWindow(bool enable) override;
  void UpdateMainWindow() override;
  void PumpKeyboardMessages() override {}
  bool TakesKeystrokes() override { return false; }
  void ShowHelpTopic(int topic) override;
  bool RunBuildDialog(BuildLodForm& form) override;
  bool RunOptionStringsDialog(OptionGridModel& grid) override;
  int SupportedListCount();
  bool IsSupportedListSelected(int position);
  int SupportedListDeviceIndex(int position);
  void ShowInstrumentLists(const InstrumentLines& lines) override;
  void ClearUnsupportedList() override;
  bool RunSerialOptionDialog(SerialOptionForm& form) override;
  bool RunOptionSelectDialog(OptionSelectForm& form) override;
  bool RunPasswordDialog(PasswordForm& form) override;
  void SetCurrentModule(const CurrentModule& module) override;
  // The message that ends the command lists them from its report.
  void ReportModuleOutcome(int deviceIndex, ModuleOutcome outcome,
                           const std::string& note) override;
  void ShowStatusLine(const std::string& text) override;

  // The position of the module the core works on ("MF/Slot-1", "Slot 4");
  // empty when none.
  QString CurrentPosition() const { return currentPosition_; }

 private:
  // Whom a dialog opened now belongs to: the progress window that is up,
  // so that the dialog opens above it, else the main window when it can own
  // one.
  QWidget* DialogParent(bool ownedByMainWindow = true) const;

  std::unique_ptr<GuiThreadPort> gate_;
  CoreThread core_;
  QPointer<ScanningWindow> scanning_;
  QPointer<CArchiveProgressDlg> archive_;
  QPointer<CLoadProgressDlg> load_;
  std::unique_ptr<HelpViewer> help_;
  // Names the module in a title: "Tavrel" becomes "Tavrel - MF/Slot-1".
  QString WithPosition(const QString& title) const;


  int waitCursorDepth_ = 0;
  QString currentPosition_;
  int proposedFor_ = -1;
  std::string proposedFile_;
};

// The main window when it can own a dialog: it exists and takes input (a
// dialog owned by a disabled window would be disabled with it).
QWidget* DialogOwner();

// Runs core work on the Qt port's worker thread (see QtPort::RunOnCore); at
// once on this thread when there is no Qt port. False: refused.
[[nodiscard]] bool RunOnCore(const std::function<void()>& job);
// Whether the Qt port's worker has core work in hand (GUI thread only).
bool CoreBusy();

}  // namespace tavrel
