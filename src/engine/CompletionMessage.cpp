/*
 * Builds and shows the message that ends a firmware command. CompletionText picks the sentence;
 * ReportCompletion shows it in an OK box with per-module lines and returns it; ModuleEndLines
 * makes one line per module.
 */
#include "engine/CompletionMessage.h"

#include "app/TavrelApp.h"
#include "port/UiPort.h"

namespace tavrel {

std::string CompletionText(const std::string& title, bool succeeded, bool onVilk) {
  // On Vilk the title goes unused: either way the user must power down and restart.
  if (onVilk)
    return succeeded ? "To complete this operation, power down and restart the system."
                     : "Although this operation did not complete, you must still power down and "
                       "restart the system.";
  // "Load of firmware" with succeeded false gives "Load of firmware did not complete.".
  return title + (succeeded ? " complete." : " did not complete.");
}

std::string ReportCompletion(const std::string& title, bool succeeded,
                             const std::vector<std::string>& moduleLines) {
  Ui().SetCurrentModule({});  // the end of a command concerns no one module
  Ui().Beep();
  MessageBoxContent box;
  box.text = CompletionText(title, succeeded, theApp().m_bIsVilk != 0);
  box.caption = "Tavrel";
  box.buttons = MessageButtons::Ok;
  box.ownedByMainWindow = true;
  box.endsCommand = true;
  box.moduleLines = moduleLines;
  Ui().ShowMessageBox(box);
  return box.text;
}

std::vector<std::string> ModuleEndLines(const std::vector<ModuleEnd>& ends) {
  // One module that completed with no note gets no lines; two or more modules each get a line.
  if (ends.size() == 1 && ends.front().outcome == ModuleOutcome::Complete &&
      ends.front().note.empty())
    return {};
  std::vector<std::string> lines;
  for (const ModuleEnd& end : ends) {
    std::string text = end.position + ": ";
    switch (end.outcome) {
      case ModuleOutcome::Complete: text += end.note.empty() ? "complete" : end.note; break;
      case ModuleOutcome::Failed: text += end.note.empty() ? "failed" : end.note; break;
      // A note replaces the word for Complete and Failed but follows "skipped, " for Skipped.
      case ModuleOutcome::Skipped: text += end.note.empty() ? "skipped" : "skipped, " + end.note; break;
    }
    // Only failures with a nonzero code get it: "MF/Slot-2", Failed, no note, code 168 gives
    // "MF/Slot-2: failed (error 168)".
    if (end.outcome == ModuleOutcome::Failed && end.code != 0)
      text += " (error " + std::to_string(end.code) + ")";
    lines.push_back(std::move(text));
  }
  return lines;
}

}  // namespace tavrel
