/*
 * Reads an access code either from the next stdin line or from a hidden terminal prompt, then
 * checks it by typing it into the password form and pressing OK, as the dialog would.
 */
#include "cli/AccessCodeEntry.h"

#include "cli/SecretText.h"
#include "cli/Terminal.h"
#include "forms/PasswordForm.h"

namespace tavrel::cli {

bool ReadAccessCode(bool fromStdin, const std::string& prompt, SecretText& code) {
  code.Clear();
  if (fromStdin) return ReadStdinLine(code.Buffer());
  return ReadHiddenLine(prompt, code);
}

bool AccessCodeOpensLevel(const SecretText& code, int level) {
  PasswordForm form;
  form.Open();
  form.SetText(code.Text());
  if (!form.OkEnabled()) {
    form.Cancel();
    return false;
  }
  return form.Accept(level);
}

}  // namespace tavrel::cli
