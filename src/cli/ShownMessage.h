// One message, question or box that the console port showed, kept for the
// --json report.
#pragma once

#include <string>

namespace tavrel::cli {

struct ShownMessage {
  // "error", "warning", "visa-error", "error-text", "question", "message"
  // (a box of its own), "result" (a box owned by the main window: what a
  // command ends with, or a module's checksum),
  // "dialog" (a dialog answered from the command line: answer OK or Cancel),
  // and "cli" / "cli-error" for what tavrel-cli itself says
  std::string kind;
  std::string title;   // window title or caption
  unsigned code = 0;   // error code; 0 for boxes and questions
  std::string text;    // as the box says it, line ends as LF
  std::string detail;  // VISA text or the text beside an error
  std::string answer;  // "Yes" or "No" for questions, "OK" or "Cancel" for dialogs
  std::string module;  // position of the module it concerns, when that is known
  int device = -1;     // device index of the command's module it concerns; -1: none
};

}  // namespace tavrel::cli
