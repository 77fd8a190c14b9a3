/*
 * Builds the catalogue of long-title windows as name, title and factory triples, and builds no
 * window until a test calls a factory. Every title that holds a position comes from At, which
 * appends kLongPosition, so the entry's title and the title given to the constructor match.
 * Dialogs that take a form by reference get it from a function-local static through Kept, or a
 * static unique_ptr for the option selection. The serial number and build information factories
 * reset their kept form before use; the password and option grid factories reuse theirs and only
 * call Open or OnCreate again.
 */
#include "LongTitleWindows.h"

#include <array>

#include "forms/OptionGridModel.h"
#include "forms/BuildLodForm.h"
#include "forms/OptionSelectForm.h"
#include "forms/PasswordForm.h"
#include "forms/SerialOptionForm.h"
#include "ui/AboutDlg.h"
#include "ui/CArchiveProgressDlg.h"
#include "ui/CBuildInfoDlg.h"
#include "ui/CErrorDlg.h"
#include "ui/CErrorTextDlg.h"
#include "ui/CLoadProgressDlg.h"
#include "ui/COptionSelectDlg.h"
#include "ui/COptionStringsDlg.h"
#include "ui/CPasswordDlg.h"
#include "ui/CSerialOptionDlg.h"
#include "ui/CVisaErrorDlg.h"
#include "ui/CYesNoDlg.h"
#include "ui/HelpSearchDlg.h"
#include "ui/HelpViewer.h"
#include "ui/ScanningWindow.h"

namespace tavrel::test {

namespace {

// Forms outlive their dialogs: each window keeps its own.
template <typename Form>
Form& Kept() {
  // One instance per Form type, shared by every call with that type, so a dialog made from it
  // never holds a reference to a destroyed local.
  static Form form;
  return form;
}

// For example At("Tavrel - Loading  ") gives "Tavrel - Loading  Exp-15/Slot-12", and At("") gives
// the bare position.
QString At(const char* prefix) { return QString::fromLatin1(prefix) + kLongPosition; }

}  // namespace

std::vector<LongTitleWindow> LongTitleWindows() {
  std::vector<LongTitleWindow> windows;
  // add captures windows by reference, which holds only while LongTitleWindows runs; the factories
  // it stores capture nothing, so they stay usable after the vector is returned.
  auto add = [&](std::string name, QString title, std::function<std::unique_ptr<QWidget>()> make) {
    windows.push_back({std::move(name), std::move(title), std::move(make)});
  };
  // The same At text is given both as the expected title and to the constructor, so a test
  // compares the window against the title it was built with.
  add("archive progress", At("Tavrel - Reading from  "), [] {
    return std::make_unique<CArchiveProgressDlg>(nullptr, At("Tavrel - Reading from  "));
  });
  add("load progress", At("Tavrel - Loading  "), [] {
    return std::make_unique<CLoadProgressDlg>(At("Tavrel - Loading  "), QColor(0, 0, 192),
                                              QStringLiteral("Sending firmware to instrument"));
  });
  // The scanning window gets a fixed title with no position, so it is the one entry whose title
  // does not grow with kLongPosition.
  add("scanning", QStringLiteral("Tavrel - Scanning"),
      [] { return std::make_unique<ScanningWindow>(nullptr); });
  add("question", At("Tavrel - Recover firmware - "), [] {
    auto dialog = std::make_unique<CYesNoDlg>(
        nullptr, QStringLiteral("Do you really want to load the selected software into the "
                                "instrument."));
    dialog->setWindowTitle(At("Tavrel - Recover firmware - "));
    return dialog;
  });
  add("error", QStringLiteral("Tavrel - Warning"), [] {
    return std::make_unique<CErrorDlg>(nullptr, QStringLiteral("Tavrel - Warning"), 137,
                                       QStringLiteral("No instruments where found"));
  });
  add("VISA error", QStringLiteral("Tavrel - Error"), [] {
    return std::make_unique<CVisaErrorDlg>(
        nullptr, QStringLiteral("Tavrel - Error"), 149,
        QStringLiteral("An error occured while reading from the instrument."),
        At("") + QStringLiteral("\nVisa status: Timeout expired before operation completed."));
  });
  add("error with text", QStringLiteral("Tavrel - Error"), [] {
    return std::make_unique<CErrorTextDlg>(
        nullptr, QStringLiteral("Tavrel - Error"), 177,
        QStringLiteral("The follow status message was received from the instrument."),
        QStringLiteral("-310,\"System error\""));
  });
  // The position comes first here: the title reads "Exp-15/Slot-12: Change Serial number &
  // Option".
  add("serial number", At("") + QStringLiteral(": Change Serial number & Option"), [] {
    SerialOptionForm& form = Kept<SerialOptionForm>();
    // Assigning a fresh form clears whatever an earlier window left in the shared instance before
    // the fields are set and Open is called.
    form = SerialOptionForm();
    form.module = {12, 15, 7, true, true, true};
    form.accessLevel = 3;
    form.serialNumber = 1234u;
    form.Open();
    return std::make_unique<CSerialOptionDlg>(nullptr, form);
  });
  add("option selection", At("Tavrel - Option Selection  "), [] {
    std::array<std::string, 16> labels;
    // Only the first of the 16 labels is given text; the rest stay empty strings.
    labels[0] = "Second input channel";
    // The form needs constructor arguments, so Kept cannot hold it; each call replaces it with a
    // new one built from these arguments.
    static std::unique_ptr<OptionSelectForm> form;
    form = std::make_unique<OptionSelectForm>(12, 15, true, labels, 0x0001);
    return std::make_unique<COptionSelectDlg>(nullptr, *form);
  });
  add("password", QStringLiteral("Tavrel - Password"), [] {
    PasswordForm& form = Kept<PasswordForm>();
    form.Open();
    return std::make_unique<CPasswordDlg>(nullptr, form);
  });
  add("build information", QStringLiteral("Tavrel - Build Information"), [] {
    BuildLodForm& form = Kept<BuildLodForm>();
    // Reset to a default form so each build information window starts from the same state.
    form = BuildLodForm();
    return std::make_unique<CBuildInfoDlg>(nullptr, form);
  });
  add("option strings", QStringLiteral("Tavrel - Option Strings"), [] {
    OptionGridModel& grid = Kept<OptionGridModel>();
    // OnCreate runs on the shared grid at every call, not only the first.
    grid.OnCreate();
    return std::make_unique<COptionStringsDlg>(nullptr, grid);
  });
  add("about", QStringLiteral("About Tavrel"), [] { return std::make_unique<AboutDlg>(nullptr); });
  add("help viewer", QStringLiteral("Tavrel Help"),
      [] { return std::make_unique<HelpViewer>(std::string("/nonexistent/tavrel.hlp")); });
  return windows;
}

}  // namespace tavrel::test
