// The password commands (32784, 32786): the entry opens the privileged
// commands when it matches the level's access code, and closes them when it
// does not. Cancel leaves everything as it was.
#include "app/TavrelApp.h"
#include "operations/PasswordForm.h"
#include "platform/UiPort.h"

namespace tavrel {

void CTavrelApp::OnPassword() {
  PasswordForm form;
  form.Open();
  if (!Ui().RunPasswordDialog(form)) {
    form.Cancel();
    return;
  }
  m_bPasswordAccepted = form.Accept(m_nAccessLevel) ? 1 : 0;
}

}  // namespace tavrel
