#include "ui/QtPort.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QWindow>
#include <algorithm>

#include "instrument/Instrument.h"
#include "modules/DevArray.h"
#include "ui/CArchiveProgressDlg.h"
#include "values/Position.h"
#include "ui/CBuildInfoDlg.h"
#include "ui/CDeviceListBox.h"
#include "ui/CErrorDlg.h"
#include "ui/CErrorTextDlg.h"
#include "ui/CLoadProgressDlg.h"
#include "ui/CMainFrame.h"
#include "ui/COptionSelectDlg.h"
#include "ui/COptionStringsDlg.h"
#include "ui/CPasswordDlg.h"
#include "ui/CSerialOptionDlg.h"
#include "ui/CTavrelView.h"
#include "ui/CVisaErrorDlg.h"
#include "ui/CYesNoDlg.h"
#include "ui/DialogUnits.h"
#include "ui/FileDialogs.h"
#include "ui/GuiThreadPort.h"
#include "ui/HelpViewer.h"
#include "ui/QtText.h"
#include "ui/ScanningWindow.h"
#include "ui/TitleFit.h"

namespace tavrel {

namespace {

QtPort* g_qtPort = nullptr;  // the GUI thread's

// Shows a modeless window and paints it at once, as the core goes straight
// on with blocking work.
void ShowNow(QWidget* window) {
  window->show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  window->repaint();
}

// A progress window stays above the main window, not above every other
// program: the window manager is told whose it is. Not by a Qt parent, which
// would disable it (and every dialog it owns) whenever a wait disables the
// main window.
void KeepWithMainWindow(QWidget* window) {
  if (window->parentWidget() != nullptr || g_pMainFrame == nullptr || !g_pMainFrame->isVisible())
    return;
  window->winId();  // the native window the hint is set on
  if (QWindow* handle = window->windowHandle())
    handle->setTransientParent(g_pMainFrame->windowHandle());
}

template <typename Dialog>
void Destroy(QPointer<Dialog>& dialog) {
  delete dialog.data();
  dialog = nullptr;
}

}  // namespace

QWidget* DialogOwner() {
  if (g_pMainFrame != nullptr && g_pMainFrame->isVisible() && g_pMainFrame->isEnabled())
    return g_pMainFrame;
  return nullptr;
}

bool RunOnCore(const std::function<void()>& job) {
  if (QtPort* port = QtPort::Instance()) return port->RunOnCore(job);
  job();
  return true;
}

bool CoreBusy() {
  const QtPort* port = QtPort::Instance();
  return port != nullptr && port->CoreBusy();
}

QtPort::QtPort() : gate_(std::make_unique<GuiThreadPort>(*this, *this)) {
  g_qtPort = this;
  SetUiPort(gate_.get());
  SetFormPort(gate_.get());
}

QtPort::~QtPort() {
  Destroy(scanning_);
  Destroy(archive_);
  Destroy(load_);
  while (waitCursorDepth_ > 0) EndWaitCursor();
  SetUiPort(nullptr);
  SetFormPort(nullptr);
  if (g_qtPort == this) g_qtPort = nullptr;
}

QtPort* QtPort::Instance() { return g_qtPort; }

bool QtPort::RunOnCore(const std::function<void()>& job) { return core_.Run(job); }

QWidget* QtPort::DialogParent(bool ownedByMainWindow) const {
  // A dialog the load window owns is put above it by the window manager.
  if (load_ && load_->isVisible()) return load_;
  if (archive_ && archive_->isVisible()) return archive_;
  return ownedByMainWindow ? DialogOwner() : nullptr;
}

namespace {

// A dialog over a stay-on-top window has to stay on top as well, or a
// window manager may stack it below.
void KeepAboveOwner(QWidget* dialog) {
  const QWidget* owner = dialog->parentWidget();
  if (owner != nullptr && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

}  // namespace

ScanningWindow* QtPort::ScanningDialog() const { return scanning_; }
CArchiveProgressDlg* QtPort::ArchiveProgressDialog() const { return archive_; }
CLoadProgressDlg* QtPort::LoadProgressDialog() const { return load_; }

HelpViewer* QtPort::Help() {
  if (!help_) help_ = std::make_unique<HelpViewer>(HelpFilePath());
  return help_.get();
}

void QtPort::ShowHelpSearch() { Help()->ShowSearch(); }

void QtPort::ShowHelpTopic(int topic) { Help()->ShowTopic(topic); }

void QtPort::ShowErrorDialog(const ErrorDialogContent& c) {
  const QString title = ToQt(c.title);
  const QString message = DisplayText(c.message);
  const QString detail = DisplayText(c.detail);
  // An error while the load window is up ends the transfer it shows.
  if (load_) load_->ShowStopped();
  QWidget* owner = DialogParent();
  std::unique_ptr<CTemplateDialog> dialog;
  switch (c.kind) {
    case ErrorDialogKind::Error:
    case ErrorDialogKind::Warning:
      dialog = std::make_unique<CErrorDlg>(owner, title, c.code, message);
      break;
    case ErrorDialogKind::VisaError:
      dialog = std::make_unique<CVisaErrorDlg>(owner, title, c.code, message, detail);
      break;
    case ErrorDialogKind::ErrorText:
      dialog = std::make_unique<CErrorTextDlg>(owner, title, c.code, message, detail);
      break;
  }
  // With several modules highlighted the user learns which one failed: the
  // module the core works on, unless the text names it already.
  CTemplateDialog* templated = dialog.get();
  if (!currentPosition_.isEmpty() && !detail.contains(currentPosition_)) {
    QWidget* lowest = templated->Control(c.kind == ErrorDialogKind::VisaError ? 1011
                                         : c.kind == ErrorDialogKind::ErrorText ? 1018
                                                                                : 1004);
    if (lowest != nullptr)
      templated->InsertLineBelow(lowest, kModuleLineId, QStringLiteral("Module: ") + currentPosition_);
  }
  KeepAboveOwner(dialog.get());
  dialog->exec();
}

Answer QtPort::AskYesNoDialog(const std::string& text) {
  CYesNoDlg dialog(DialogParent(), DisplayText(text));
  dialog.setWindowTitle(WithPosition(dialog.windowTitle()));
  KeepAboveOwner(&dialog);
  switch (dialog.exec()) {
    case CYesNoDlg::kYesButton: return Answer::Yes;
    case CYesNoDlg::kNoButton: return Answer::No;
    default: return Answer::Cancel;
  }
}

Answer QtPort::ShowMessageBox(const MessageBoxContent& c) {
  QMessageBox box(DialogParent(c.ownedByMainWindow));
  KeepAboveOwner(&box);
  box.setWindowTitle(WithPosition(ToQt(c.caption)));
  QString text = DisplayText(c.text);
  if (c.endsCommand) {
    if (!c.moduleLines.empty()) text += QStringLiteral("\n");
    for (const std::string& line : c.moduleLines) text += QStringLiteral("\n") + ToQt(line);
  }
  box.setText(text);
  switch (c.icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
  }
  if (c.systemModal) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // A box sizes itself to its text; a spacer across it keeps a short text
  // from cutting a long title ("Tavrel - Checksum - Exp-1/Slot-12").
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const QMargins margins = grid->contentsMargins();
    const int width = TitleBarWidth(box.windowTitle()) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  if (c.buttons == MessageButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  if (clicked == box.button(QMessageBox::Yes)) return Answer::Yes;
  if (clicked == box.button(QMessageBox::No)) return Answer::No;
  if (c.buttons == MessageButtons::YesNo) return Answer::No;  // closed otherwise
  return Answer::Ok;
}

void QtPort::Beep() { QApplication::beep(); }

void QtPort::BeginWaitCursor() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ++waitCursorDepth_;
}

void QtPort::EndWaitCursor() {
  // Unbalanced ends are harmless: nothing is taken off that was not put on.
  if (waitCursorDepth_ == 0) return;
  QApplication::restoreOverrideCursor();
  --waitCursorDepth_;
}

void QtPort::OpenScanningDialog() {
  Destroy(scanning_);
  scanning_ = new ScanningWindow(nullptr);
  scanning_->SetDeviceCount(0);
  KeepWithMainWindow(scanning_);
  ShowNow(scanning_);
}

void QtPort::SetScanningCount(int count) {
  if (scanning_) scanning_->SetDeviceCount(count);
}

void QtPort::CloseScanningDialog() { Destroy(scanning_); }

void QtPort::OpenArchiveProgress(const std::string& title) {
  Destroy(archive_);
  QWidget* owner = DialogOwner();
  archive_ = new CArchiveProgressDlg(owner, ToQt(title));
  if (owner != nullptr) {
    // At 60,50 dialog units from the top left of the owner's client area.
    const DialogUnits& du = archive_->Units();
    archive_->move(owner->mapToGlobal(QPoint(du.X(60), du.Y(50))));
  }
  archive_->SetBlockCount(0);
  KeepWithMainWindow(archive_);
  ShowNow(archive_);
}

void QtPort::SetArchiveBlockCount(int blocks) {
  if (!archive_) return;
  archive_->SetBlockCount(blocks);
  UpdateMainWindow();
}

void QtPort::CloseArchiveProgress() { Destroy(archive_); }

void QtPort::OpenLoadProgress(const LoadProgressContent& c) {
  // The window has no Cancel: the core opens it only for a burn, which
  // cannot be cancelled.
  Destroy(load_);
  load_ = new CLoadProgressDlg(ToQt(c.title), QColor(c.bar.red, c.bar.green, c.bar.blue),
                               ToQt(c.activity));
  KeepWithMainWindow(load_);
  ShowNow(load_);
}

void QtPort::SetLoadProgress(const std::string& percentText, double fraction) {
  if (!load_) return;
  load_->SetPercent(ToQt(percentText), fraction);
  UpdateMainWindow();
}

void QtPort::CloseLoadProgress() { Destroy(load_); }

void QtPort::ProposeFile(int deviceIndex, std::string path) {
  proposedFor_ = deviceIndex;
  proposedFile_ = std::move(path);
}

std::optional<std::string> QtPort::ChooseFile(const FileDialogRequest& request) {
  if (proposedFor_ < 0 || request.deviceIndex != proposedFor_ || request.mode != FileDialogMode::Open ||
      proposedFile_.empty())
    return RunFileDialog(request, DialogParent());
  // Once only: a retry after a refused file is the user's own choice.
  FileDialogRequest proposed = request;
  const std::size_t slash = proposedFile_.find_last_of('/');
  if (slash != std::string::npos) proposed.initialDir = proposedFile_.substr(0, slash);
  proposed.defaultName = proposedFile_.substr(slash == std::string::npos ? 0 : slash + 1);
  proposedFor_ = -1;
  return RunFileDialog(proposed, DialogParent());
}

bool QtPort::IsMainWindowEnabled() { return g_pMainFrame == nullptr || g_pMainFrame->isEnabled(); }

void QtPort::EnableMainWindow(bool enable) {
  if (g_pMainFrame == nullptr) return;
  g_pMainFrame->setEnabled(enable);
  // Disabling took the focus from the list that had it; it gets it back.
  if (enable && g_pView != nullptr && g_pMainFrame->isActiveWindow()) g_pView->RestoreFocus();
}

void QtPort::UpdateMainWindow() {
  if (g_pMainFrame != nullptr && g_pMainFrame->isVisible()) g_pMainFrame->repaint();
}

void QtPort::ShowStatusLine(const std::string& text) {
  if (g_pMainFrame == nullptr || g_pMainFrame->StatusBar() == nullptr) return;
  if (text.empty())
    g_pMainFrame->StatusBar()->clearMessage();
  else
    g_pMainFrame->StatusBar()->showMessage(ToQt(text));
}

bool QtPort::RunBuildDialog(BuildLodForm& form) {
  CBuildInfoDlg dialog(DialogOwner(), form);
  return dialog.exec() == QDialog::Accepted;
}

bool QtPort::RunOptionStringsDialog(OptionGridModel& grid) {
  // Opened from the build dialog, which owns it while it runs.
  QWidget* owner = QApplication::activeModalWidget();
  COptionStringsDlg dialog(owner ? owner : DialogOwner(), grid);
  return dialog.exec() == QDialog::Accepted;
}

// The commands read the upper list only; the lower one is never a target.
int QtPort::SupportedListCount() { return g_pSupportedList ? g_pSupportedList->count() : 0; }

bool QtPort::IsSupportedListSelected(int position) {
  if (g_pSupportedList == nullptr) return false;
  const QListWidgetItem* entry = g_pSupportedList->item(position);
  return entry != nullptr && entry->isSelected();
}

int QtPort::SupportedListDeviceIndex(int position) {
  return g_pSupportedList ? g_pSupportedList->DeviceIndex(position) : -1;
}

void QtPort::ShowInstrumentLists(const InstrumentLines& lines) {
  if (g_pView != nullptr) g_pView->ShowLines(lines);
}

void QtPort::ClearUnsupportedList() {
  if (g_pUnsupportedList != nullptr) g_pUnsupportedList->clear();
}

bool QtPort::RunSerialOptionDialog(SerialOptionForm& form) {
  CSerialOptionDlg dialog(DialogOwner(), form);
  return dialog.exec() == QDialog::Accepted;
}

bool QtPort::RunOptionSelectDialog(OptionSelectForm& form) {
  // Opened from the serial-number dialog, which owns it while it runs.
  QWidget* owner = QApplication::activeModalWidget();
  COptionSelectDlg dialog(owner ? owner : DialogOwner(), form);
  return dialog.exec() == QDialog::Accepted;
}

bool QtPort::RunPasswordDialog(PasswordForm& form) {
  CPasswordDlg dialog(DialogOwner(), form);
  return dialog.exec() == QDialog::Accepted;
}

void QtPort::ReportModuleOutcome(int, ModuleOutcome, const std::string&) {
  // The end box lists each module's end from the command's report.
}

void QtPort::SetCurrentModule(const CurrentModule& module) {
  currentPosition_ = module.deviceIndex < 0 ? QString() : ToQt(module.position);
  if (g_pMainFrame != nullptr) g_pMainFrame->ShowCurrentModule(currentPosition_);
}

QString QtPort::WithPosition(const QString& title) const {
  if (currentPosition_.isEmpty() || title.contains(currentPosition_)) return title;
  return title + QStringLiteral(" - ") + currentPosition_;
}

}  // namespace tavrel
