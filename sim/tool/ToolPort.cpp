/*
 * Implements the two UiPort calls that carry text by printing them to stderr. A message box
 * answers No when it offers Yes/No and Ok otherwise, so nothing ever waits for input.
 */
#include "tool/ToolPort.h"

#include <iostream>

namespace tavrel::sim {

void ToolPort::ShowErrorDialog(const ErrorDialogContent& content) {
  std::cerr << "tavrel-sim: " << content.title << ": " << content.message << " (" << content.code << ")";
  if (!content.detail.empty()) std::cerr << ": " << content.detail;
  std::cerr << "\n";
}

Answer ToolPort::ShowMessageBox(const MessageBoxContent& content) {
  std::cerr << "tavrel-sim: " << content.caption << ": " << content.text << "\n";
  return content.buttons == MessageButtons::YesNo ? Answer::No : Answer::Ok;
}

}  // namespace tavrel::sim
