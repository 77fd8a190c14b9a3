// One message, question or box that the console port showed, kept for the
// --json report.
#pragma once

#include <string>

namespace tavrel::cli {

struct ShownMessage {
  // "error", "warning", "visa-error", "error-text", "message", "question",
  // and "cli" / "cli-error" for what tavrel-cli itself says
  std::string kind;
  std::string title;   // window title or caption
  unsigned code = 0;   // error code; 0 for boxes and questions
  std::string text;    // as the box says it, line ends as LF
  std::string detail;  // VISA text or the text beside an error
  std::string answer;  // "Yes" or "No" for questions
};

}  // namespace tavrel::cli
