/*
 * Turns a command's title and its last module's result into the closing text, and shows it in an
 * OK box after a beep; on the Vilk controller the text always asks for a restart.
 */
#include "operations/CompletionMessage.h"

#include "app/TavrelApp.h"
#include "port/UiPort.h"

namespace tavrel {

std::string CompletionText(const std::string& title, bool succeeded, bool onVilk) {
  // On Vilk the title is dropped, and both outcomes ask for a power-down and restart.
  if (onVilk)
    return succeeded ? "To complete this operation, power down and restart the system."
                     : "Although this operation did not complete, you must still power down and "
                       "restart the system.";
  return title + (succeeded ? " complete." : " did not complete.");
}

void ReportCompletion(const std::string& title, bool succeeded) {
  Ui().SetCurrentModule({});  // the end of a command concerns no one module
  Ui().Beep();
  MessageBoxContent box;
  box.text = CompletionText(title, succeeded, theApp().m_bIsVilk != 0);
  box.caption = "Tavrel";
  box.buttons = MessageButtons::Ok;
  box.ownedByMainWindow = true;
  Ui().ShowMessageBox(box);
}

}  // namespace tavrel
