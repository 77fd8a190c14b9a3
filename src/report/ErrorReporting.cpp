/*
 * Builds the modal error, warning and question dialogs from string-table codes and hands each to
 * the UI port. Every dialog path loads its title and message by identifier and passes the code to
 * the shown-code listener just before the dialog runs; only ShowError and ShowWarning also set the
 * help topic for the dialog's length. The file and VISA variants add a detail text: an escaped
 * path with the strerror reason, or the module's frame and slot with the VISA status description.
 * LastErrorCode puts itself in as listener for its lifetime, forwarding to the previous listener
 * and putting it back when it ends.
 */
#include "report/ErrorReporting.h"

#include <cstring>
#include <utility>

#include "port/UiPort.h"
#include "report/Diagnostic.h"
#include "report/ShownCodes.h"
#include "report/StringTable.h"
#include "values/EscapedText.h"
#include "values/Position.h"
#include "visa/DefaultResourceManager.h"
#include "visa/VisaLibrary.h"

namespace tavrel {

// Starts at 0, the general topic; RunErrorDialog sets it for one dialog and puts it back to 0.
std::atomic<int> HelpContext = 0;

// Codes fall into groups of ten from 120 up, tested from the top down so the first match wins:
// code 155 fails the 170 and 160 tests and gives 2030, anything from 170 up gives 2050, and
// anything below 120 gives -1.
int HelpContextForCode(unsigned code) {
  if (code >= 170) return 2050;
  if (code >= 160) return 2040;
  if (code >= 150) return 2030;
  if (code >= 140) return 2020;
  if (code >= 130) return 2010;
  if (code >= 120) return 2000;
  return -1;
}

namespace {

void RunErrorDialog(ErrorDialogKind kind, unsigned titleId, unsigned code) {
  // Set before the dialog shows so that F1 inside it opens the group's topic; a code below 120
  // leaves whatever topic was already set.
  if (int context = HelpContextForCode(code); context >= 0) HelpContext = context;
  ErrorDialogContent content;
  content.kind = kind;
  content.title = LoadString(titleId);
  content.code = code;
  content.message = LoadString(code);
  // The listener hears the code before the modal dialog blocks.
  NoteShownCode(code);
  Ui().ShowErrorDialog(content);
  // The dialog's OK resets the help topic.
  HelpContext = 0;
}

}  // namespace

// Error and warning dialogs differ only in their kind and title.
void ShowError(unsigned code) { RunErrorDialog(ErrorDialogKind::Error, IDS_TITLE_ERROR, code); }

void ShowWarning(unsigned code) {
  RunErrorDialog(ErrorDialogKind::Warning, IDS_TITLE_WARNING, code);
}

// Unlike ShowError, this leaves HelpContext as it is; a null text gives an empty detail.
void ShowErrorWithText(unsigned code, const char* text) {
  ErrorDialogContent content;
  content.kind = ErrorDialogKind::ErrorText;
  content.title = LoadString(IDS_TITLE_ERROR);
  content.code = code;
  content.message = LoadString(code);
  // Whatever part of it came from a file or a module: no control
  // character reaches a terminal or a dialog, only its own line breaks.
  content.detail = text ? EscapedText(text, LineBreaks::Kept) : "";
  NoteShownCode(code);
  Ui().ShowErrorDialog(content);
}

std::string FileErrorText(const std::string& path, int error) {
  // The path escaped whole: a line break in a file name cannot pass for the
  // reason's line.
  const std::string shown = EscapedText(path);
  // For a path "a.lod" and a nonzero errno, the result is the escaped path, a newline, then the
  // strerror text; error 0 gives the escaped path alone.
  return error == 0 ? shown : shown + "\n" + std::strerror(error);
}

void ShowFileError(unsigned code, const std::string& path, int error) {
  ShowErrorWithText(code, FileErrorText(path, error).c_str());
}

namespace {

// -1 means unknown; PlaceOf sets both fields together or neither.
struct SessionPlace {
  int frame = -1;
  int slot = -1;
};

// Reads the module's interface number and slot through VISA; a null session or the default
// resource manager gives the unknown place without any query.
SessionPlace PlaceOf(ViSession session) {
  SessionPlace place;
  // The resource-manager session has no position of its own.
  if (session == VI_NULL || session == g_viDefaultRM) return place;
  ViInt16 frame = -1;
  ViInt16 slot = -1;
  if (Visa().viGetAttribute(session, VI_ATTR_INTF_NUM, &frame) != VI_SUCCESS) frame = -1;
  if (Visa().viGetAttribute(session, VI_ATTR_SLOT, &slot) != VI_SUCCESS) slot = -1;
  // A half answer, such as a frame without a slot, is dropped, so callers only ever test frame
  // against -1.
  if (frame != -1 && slot != -1) place = {frame, slot};
  return place;
}

// The location comes first, then the status on a line of its own, split by CR LF.
std::string VisaErrorText(const SessionPlace& place, ViSession session, ViStatus status) {
  const std::string location =
      place.frame != -1 ? SlotName(place.frame, place.slot) : "Frame and slot unknown";
  ViChar desc[VI_FIND_BUFLEN] = {};
  if (Visa().viStatusDesc(session, status, desc) == VI_SUCCESS) {
    // Forces a terminator in case the description fills the whole buffer.
    desc[sizeof desc - 1] = '\0';
    return location + "\r\nVisa status: " + desc;
  }
  // Used when VISA cannot describe the status.
  return location + "\r\nVisa status: Unknown Error";
}

}  // namespace

// The same text that ReportVisaError puts in the dialog's detail.
std::string FormatVisaErrorText(ViSession session, ViStatus status) {
  return VisaErrorText(PlaceOf(session), session, status);
}

void ReportVisaError(unsigned code, ViSession session, ViStatus status) {
  ErrorDialogContent content;
  content.kind = ErrorDialogKind::VisaError;
  content.title = LoadString(IDS_TITLE_ERROR);
  content.code = code;
  content.message = LoadString(code);
  // Computed once, so the detail text and the frame and slot fields of the dialog always agree.
  const SessionPlace place = PlaceOf(session);
  content.detail = VisaErrorText(place, session, status);
  content.frame = place.frame;
  content.slot = place.slot;
  NoteShownCode(code);
  Ui().ShowErrorDialog(content);
}

// SetShownCodeListener returns the listener in place before, which is kept in outer_; the lambda
// reads outer_ at each call, so every code is recorded here and then forwarded. It captures this,
// which is why copying is deleted.
LastErrorCode::LastErrorCode()
    : outer_(SetShownCodeListener([this](unsigned code) {
        code_ = code;
        if (outer_) outer_(code);
      })) {}

// Puts back the listener that was in place at construction; with nested watches this restores the
// right one only when they end in the reverse order of their start.
LastErrorCode::~LastErrorCode() { SetShownCodeListener(std::move(outer_)); }

Answer AskYesNo(unsigned id) { return Ui().AskYesNoDialog(LoadString(id)); }

// With no detail this goes through ShowError, which also selects the help topic; with a detail,
// ShowErrorWithText does not.
void ShowDiagnostic(const Diagnostic& diagnostic) {
  if (diagnostic.detail.empty())
    ShowError(diagnostic.code);
  else
    ShowErrorWithText(diagnostic.code, diagnostic.detail.c_str());
}

}  // namespace tavrel
