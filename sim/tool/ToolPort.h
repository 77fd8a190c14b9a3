// The user-interface port of tavrel-sim: the program's own file code (used
// to write the demo's .LOD images) reports its errors through the port, so
// the tool prints them on stderr. It never asks anything.
#pragma once

#include "port/UiPort.h"

namespace tavrel::sim {

class ToolPort : public UiPort {
 public:
  ToolPort() { SetUiPort(this); }
  ~ToolPort() override { SetUiPort(nullptr); }
  ToolPort(const ToolPort&) = delete;
  ToolPort& operator=(const ToolPort&) = delete;

  void ShowErrorDialog(const ErrorDialogContent& content) override;
  Answer AskYesNoDialog(const std::string&) override { return Answer::No; }
  Answer ShowMessageBox(const MessageBoxContent& content) override;
  void Beep() override {}
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  void OpenScanningDialog() override {}
  void SetScanningCount(int) override {}
  void CloseScanningDialog() override {}
  void OpenArchiveProgress(const std::string&) override {}
  void SetArchiveBlockCount(int) override {}
  void CloseArchiveProgress() override {}
  void OpenLoadProgress(const LoadProgressContent&) override {}
  void SetLoadProgress(const std::string&, double) override {}
  void CloseLoadProgress() override {}
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }
  bool IsMainWindowEnabled() override { return true; }
  void EnableMainWindow(bool) override {}
  void UpdateMainWindow() override {}
  void PumpKeyboardMessages() override {}
  void ShowHelpTopic(int) override {}
  bool TakesKeystrokes() override { return false; }
  void ShowInstrumentLists(const InstrumentLines&) override {}
  void ClearUnsupportedList() override {}
  void SetCurrentModule(const CurrentModule&) override {}
  void ReportModuleOutcome(int, ModuleOutcome, const std::string&) override {}
  void ShowStatusLine(const std::string&) override {}
};

}  // namespace tavrel::sim
