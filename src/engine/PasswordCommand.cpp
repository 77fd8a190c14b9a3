// The password commands (32784, 32786): the entry opens the privileged
// commands when it matches the level's access code, and closes them when it
// does not, saying so. Cancel leaves everything as it was.
#include "forms/FormPort.h"
#include "app/TavrelApp.h"
#include "engine/Commands.h"
#include "forms/PasswordForm.h"
#include "port/UiPort.h"

namespace tavrel {

void OnPassword(CTavrelApp& app) {
  PasswordForm form;
  form.Open();
  if (!Forms().RunPasswordDialog(form)) {
    form.Cancel();
    return;
  }
  app.m_bPasswordAccepted = form.Accept(app.m_nAccessLevel) ? 1 : 0;
  // A level without a code has been reported as an internal error already.
  if (app.m_bPasswordAccepted || app.m_nAccessLevel < 1 || app.m_nAccessLevel > 3) return;
  MessageBoxContent box;
  box.text = "The access code is not correct.";
  box.caption = "Tavrel - Error";
  box.icon = MessageIcon::Exclamation;
  box.ownedByMainWindow = true;
  Ui().ShowMessageBox(box);
}

}  // namespace tavrel
