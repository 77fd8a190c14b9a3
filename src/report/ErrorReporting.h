// Error reporting: a failing operation hands its string-table code to one of
// these modal dialogs, where it happens, and returns a plain failure value.
#pragma once

#include <atomic>
#include <string>

#include "port/UiPort.h"
#include "report/ShownCodes.h"
#include "visa/VisaTypes.h"

namespace tavrel {

// Help topic that the main window's Help command opens (0: the general one).
// Atomic: the window's F1 reads it on the GUI thread while the core, on its
// worker thread, sets it.
extern std::atomic<int> HelpContext;

// HelpContext that an error dialog of the given code selects (-1: leave it).
int HelpContextForCode(unsigned code);

void ShowError(unsigned code);
void ShowWarning(unsigned code);
void ShowErrorWithText(unsigned code, const char* text);
// A file that could not be opened, created or replaced: the message of
// code with the path and, on the line below it, why (error: an errno
// value; 0 leaves the reason out).
void ShowFileError(unsigned code, const std::string& path, int error);
// The text such a message shows beside the message.
std::string FileErrorText(const std::string& path, int error);
// session: the session the failing call used, a module's or the resource
// manager's.
void ReportVisaError(unsigned code, ViSession session, ViStatus status);
// Yes, No, or Cancel when closed with Escape.
Answer AskYesNo(unsigned id);

// The code of the last error dialog shown while it lives (0: none yet), the
// one that sums up why a step failed, so that a note can name it. Watches
// nest, and whoever listened before still hears every code.
class LastErrorCode {
 public:
  LastErrorCode();
  ~LastErrorCode();
  LastErrorCode(const LastErrorCode&) = delete;
  LastErrorCode& operator=(const LastErrorCode&) = delete;
  unsigned Code() const { return code_; }

 private:
  ShownCodeListener outer_;
  unsigned code_ = 0;
};

// The location and status text that ReportVisaError shows.
std::string FormatVisaErrorText(ViSession session, ViStatus status);

}  // namespace tavrel
