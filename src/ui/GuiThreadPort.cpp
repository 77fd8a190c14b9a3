/*
 * Forwards each port call of the core through CallOnGuiThread. Form dialogs go to the form port
 * and everything else goes to the Qt port, so the work runs on the GUI thread while a worker
 * caller blocks. The lambdas capture their arguments by reference; the worker's objects stay valid
 * only because the worker waits for the call to end. Once GUI-thread calls are abandoned, a call
 * with a result gives a value-initialised one, and a void call returns without running.
 */
#include "ui/GuiThreadPort.h"

#include "ui/GuiThreadCall.h"

namespace tavrel {

// The forms handed to the dialogs are the worker's: the dialogs use them on
// the GUI thread only while the worker waits for the call to end.

void GuiThreadPort::ShowErrorDialog(const ErrorDialogContent& c) {
  CallOnGuiThread([&] { target_.ShowErrorDialog(c); });
}
Answer GuiThreadPort::AskYesNoDialog(const std::string& text) {
  // When calls are abandoned, this returns a value-initialised Answer without asking the user.
  return CallOnGuiThread([&] { return target_.AskYesNoDialog(text); });
}
Answer GuiThreadPort::ShowMessageBox(const MessageBoxContent& c) {
  return CallOnGuiThread([&] { return target_.ShowMessageBox(c); });
}
void GuiThreadPort::Beep() {
  // Even a beep waits for the GUI thread, so the core's calls reach the window strictly in the
  // order they were made.
  CallOnGuiThread([&] { target_.Beep(); });
}
void GuiThreadPort::BeginWaitCursor() {
  CallOnGuiThread([&] { target_.BeginWaitCursor(); });
}
void GuiThreadPort::EndWaitCursor() {
  CallOnGuiThread([&] { target_.EndWaitCursor(); });
}
void GuiThreadPort::OpenScanningDialog() {
  CallOnGuiThread([&] { target_.OpenScanningDialog(); });
}
void GuiThreadPort::SetScanningCount(int count) {
  // Each count update is a round trip to the GUI thread; the worker pauses until the update has
  // been applied.
  CallOnGuiThread([&] { target_.SetScanningCount(count); });
}
void GuiThreadPort::CloseScanningDialog() {
  CallOnGuiThread([&] { target_.CloseScanningDialog(); });
}
void GuiThreadPort::OpenArchiveProgress(const std::string& title) {
  CallOnGuiThread([&] { target_.OpenArchiveProgress(title); });
}
void GuiThreadPort::SetArchiveBlockCount(int blocks) {
  CallOnGuiThread([&] { target_.SetArchiveBlockCount(blocks); });
}
void GuiThreadPort::CloseArchiveProgress() {
  CallOnGuiThread([&] { target_.CloseArchiveProgress(); });
}
void GuiThreadPort::OpenLoadProgress(const LoadProgressContent& c) {
  CallOnGuiThread([&] { target_.OpenLoadProgress(c); });
}
void GuiThreadPort::SetLoadProgress(const std::string& percentText, double fraction) {
  CallOnGuiThread([&] { target_.SetLoadProgress(percentText, fraction); });
}
void GuiThreadPort::CloseLoadProgress() {
  CallOnGuiThread([&] { target_.CloseLoadProgress(); });
}
std::optional<std::string> GuiThreadPort::ChooseFile(const FileDialogRequest& request) {
  // When calls are abandoned, this returns an empty optional, the same as a cancelled dialog.
  return CallOnGuiThread([&] { return target_.ChooseFile(request); });
}
bool GuiThreadPort::IsMainWindowEnabled() {
  // When calls are abandoned, this reads as false.
  return CallOnGuiThread([&] { return target_.IsMainWindowEnabled(); });
}
void GuiThreadPort::EnableMainWindow(bool enable) {
  CallOnGuiThread([&] { target_.EnableMainWindow(enable); });
}
void GuiThreadPort::UpdateMainWindow() {
  CallOnGuiThread([&] { target_.UpdateMainWindow(); });
}
void GuiThreadPort::PumpKeyboardMessages() {
  // This call is not marshalled: on the worker it does nothing.
  if (OnGuiThread()) target_.PumpKeyboardMessages();
}
// On the worker this is false whatever the target would say, and the target is never asked.
bool GuiThreadPort::TakesKeystrokes() { return OnGuiThread() && target_.TakesKeystrokes(); }
void GuiThreadPort::ShowHelpTopic(int topic) {
  CallOnGuiThread([&] { target_.ShowHelpTopic(topic); });
}
bool GuiThreadPort::RunBuildDialog(BuildLodForm& form) {
  // The GUI thread fills in the worker's form in place while the worker waits. When calls are
  // abandoned, the result is false and the form is left as it was.
  return CallOnGuiThread([&] { return forms_.RunBuildDialog(form); });
}
bool GuiThreadPort::RunOptionStringsDialog(OptionGridModel& grid) {
  return CallOnGuiThread([&] { return forms_.RunOptionStringsDialog(grid); });
}
void GuiThreadPort::ShowInstrumentLists(const InstrumentLines& lines) {
  CallOnGuiThread([&] { target_.ShowInstrumentLists(lines); });
}
void GuiThreadPort::ClearUnsupportedList() {
  CallOnGuiThread([&] { target_.ClearUnsupportedList(); });
}
void GuiThreadPort::SetCurrentModule(const CurrentModule& module) {
  CallOnGuiThread([&] { target_.SetCurrentModule(module); });
}
void GuiThreadPort::ReportModuleOutcome(int deviceIndex, ModuleOutcome outcome,
                                        const std::string& note) {
  // All three arguments are read on the GUI thread from the worker's stack, which is valid only
  // because the worker blocks until the call has finished.
  CallOnGuiThread([&] { target_.ReportModuleOutcome(deviceIndex, outcome, note); });
}
void GuiThreadPort::ShowStatusLine(const std::string& text) {
  CallOnGuiThread([&] { target_.ShowStatusLine(text); });
}
bool GuiThreadPort::RunSerialOptionDialog(SerialOptionForm& form) {
  return CallOnGuiThread([&] { return forms_.RunSerialOptionDialog(form); });
}
bool GuiThreadPort::RunOptionSelectDialog(OptionSelectForm& form) {
  return CallOnGuiThread([&] { return forms_.RunOptionSelectDialog(form); });
}
bool GuiThreadPort::RunPasswordDialog(PasswordForm& form) {
  return CallOnGuiThread([&] { return forms_.RunPasswordDialog(form); });
}

}  // namespace tavrel
