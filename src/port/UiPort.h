// The one interface through which the core reaches the user: every dialog,
// message box, file dialog, question, wait cursor, progress window, repaint,
// main-window enable/disable and keyboard pump. The core formats every text;
// a front end only shows what it is handed. Implemented by the Qt front end,
// the console front end and the scripted port of the tests; the dialogs that
// edit a form have their own port (forms/FormPort.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "port/FileFilter.h"
#include "port/InstrumentLines.h"

namespace tavrel {

// Which of the modal error dialogs shows the content.
enum class ErrorDialogKind {
  Error,      // CErrorDlg titled "Tavrel - Error"
  Warning,    // CErrorDlg titled "Tavrel - Warning"
  VisaError,  // CVisaErrorDlg
  ErrorText,  // CErrorTextDlg
};

struct ErrorDialogContent {
  ErrorDialogKind kind = ErrorDialogKind::Error;
  std::string title;    // window title
  unsigned code = 0;    // shown in decimal in the code field
  std::string message;  // string-table text of the code
  std::string detail;   // VISA text (VisaError) or received text (ErrorText)
  // Where a VISA error happened, as its session knew it; -1 when unknown
  // (the resource manager's session, an attribute that could not be read).
  int frame = -1;
  int slot = -1;
};

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Exclamation, Stop, Information };

// What the user answered a question or message box with. Value-initialised
// it is Cancel: a box closed without an answer (Escape, a window that went).
enum class Answer { Cancel, Ok, Yes, No };

// What a question box asks, for a front end that answers without a user.
enum class QuestionKind {
  Plain,
  Recovery,  // an archive into a module that holds no valid firmware
};

struct MessageBoxContent {
  std::string text;
  std::string caption;
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::None;
  bool ownedByMainWindow = false;
  bool systemModal = false;
  // Shown even where only errors are (a front end told to be quiet).
  bool mustBeSeen = false;
  // The message that ends a firmware command, and below it what became of
  // each module ("MF/Slot-2: failed (error 168)"), for a front end that has
  // not said so as the modules ended.
  bool endsCommand = false;
  std::vector<std::string> moduleLines;
  QuestionKind question = QuestionKind::Plain;
};

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
  FileDialogMode mode = FileDialogMode::Open;
  std::string title;
  std::string initialDir;   // may be empty: the dialog's own default
  std::string defaultName;  // for example "DSO.LOD" or "*.LOD"
  std::vector<FileFilter> filters;  // none: every file
  std::string defaultExt;   // without the point
  bool overwritePrompt = false;
  bool pathMustExist = false;
  bool fileMustExist = false;
  // A file that exists but cannot be written is refused (a save).
  bool mustBeWritable = false;
  // The module the file is for (device index; -1: none).
  int deviceIndex = -1;
  // Asked again because the core refused the last answer (a file the run
  // already uses); a front end without a user has no other answer to give.
  bool retry = false;
};

// The modeless load progress window of a firmware send.
struct Rgb {
  unsigned char red = 0;
  unsigned char green = 0;
  unsigned char blue = 0;

  bool operator==(const Rgb&) const = default;
};

struct LoadProgressContent {
  std::string title;
  Rgb bar;
  std::string activity;
  // A burn cannot be cancelled once begun; the core has already dropped a
  // Cancel that came too late (see the transfer's progress).
  bool cancellable = false;
};

// The module the core works on now, as its titles name it.
struct CurrentModule {
  int deviceIndex = -1;   // -1: none
  std::string position;   // "MF/Slot-1" in several frames, "Slot 4" in one
};

// How one module of a firmware command ended.
enum class ModuleOutcome { Complete, Failed, Skipped };
// "complete", "failed", "skipped": as the history and the JSON documents say it.
const char* ModuleOutcomeName(ModuleOutcome outcome);

// Every method is pure: a port that wraps another (the GUI thread's) then
// cannot forget one, and no call runs on the wrong thread by a default body.
class UiPort {
 public:
  virtual ~UiPort() = default;

  // Modal error dialogs of the error reporting (content fully formatted).
  virtual void ShowErrorDialog(const ErrorDialogContent& content) = 0;
  // The Yes/No question box: Answer::Yes, Answer::No or Answer::Cancel
  // (closed with Escape).
  virtual Answer AskYesNoDialog(const std::string& text) = 0;
  // A plain message box; returns the button pressed.
  virtual Answer ShowMessageBox(const MessageBoxContent& content) = 0;
  virtual void Beep() = 0;  // the information beep

  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;

  // Modeless scanning dialog shown while a scan runs.
  virtual void OpenScanningDialog() = 0;
  virtual void SetScanningCount(int count) = 0;
  virtual void CloseScanningDialog() = 0;

  // Modeless archive progress dialog.
  virtual void OpenArchiveProgress(const std::string& title) = 0;
  virtual void SetArchiveBlockCount(int blocks) = 0;
  virtual void CloseArchiveProgress() = 0;

  // Modeless load progress dialog.
  virtual void OpenLoadProgress(const LoadProgressContent& content) = 0;
  // percentText is "34%"; fraction is the part of the bar to fill, 0..1.
  virtual void SetLoadProgress(const std::string& percentText, double fraction) = 0;
  virtual void CloseLoadProgress() = 0;

  // Common file dialog: the chosen path, or nothing on Cancel.
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;

  // Main window.
  virtual bool IsMainWindowEnabled() = 0;
  virtual void EnableMainWindow(bool enable) = 0;
  virtual void UpdateMainWindow() = 0;  // repaint at once
  // Dispatches only the keyboard messages that are waiting.
  virtual void PumpKeyboardMessages() = 0;
  // Whether pumping has anything to do. A front end without a window says
  // no, and a wait is then one sleep to its deadline.
  virtual bool TakesKeystrokes() = 0;

  // Help engine: open a numbered topic of the help file.
  virtual void ShowHelpTopic(int topic) = 0;

  // --- the main window's instrument lists --------------------------------
  // Empties both lists and fills them with these lines (nothing selected).
  virtual void ShowInstrumentLists(const InstrumentLines& lines) = 0;
  // Empties only the lower list (first step of a rescan).
  virtual void ClearUnsupportedList() = 0;

  // --- the modules of a firmware command ------------------------------------
  // What is shown from now on concerns this module (deviceIndex -1: none).
  virtual void SetCurrentModule(const CurrentModule& module) = 0;
  // How the module's part of the command ended; note says more where there
  // is more to say ("burn interrupted, restore from ...").
  virtual void ReportModuleOutcome(int deviceIndex, ModuleOutcome outcome,
                                   const std::string& note) = 0;
  // A line about the work in hand that asks nothing and must not hold it
  // up ("MF/Slot-1: the image being written is kept in ..."): the window
  // shows it in its status bar, the console on its error stream. Empty: the
  // line goes.
  virtual void ShowStatusLine(const std::string& text) = 0;
};

// The port the core uses; set by the front end (or a test) before start-up
// and left alone while the core runs: read by the core's thread.
UiPort& Ui();
void SetUiPort(UiPort* port);

}  // namespace tavrel
