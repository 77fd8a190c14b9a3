/*
 * Holds the password entry only between Open and Accept or Cancel. Every path that replaces or
 * finishes with the text, the destructor included, goes through Wipe.
 */
#include "forms/PasswordForm.h"

#include <openssl/crypto.h>

#include "platform/AccessCode.h"
#include "platform/Settings.h"
#include "report/ErrorReporting.h"
#include "report/HelpTopics.h"
#include "report/MessageCode.h"

namespace tavrel {

void PasswordForm::Open() {
  Wipe();
  HelpContext = kHelpTopicPassword;
}

void PasswordForm::SetText(const std::string& text) {
  Wipe();
  text_ = text.substr(0, kMaxLength);
}

bool PasswordForm::Accept(int accessLevel) {
  bool accepted = false;
  // Levels 1 to 3 index the stored hashes. Level 0 and any other value show an internal error and
  // leave accepted false.
  if (accessLevel >= 1 && accessLevel <= 3) {
    accepted = VerifyAccessCode(text_, CurrentSettings().accessCodeHash[accessLevel]);
  } else {
    ShowError(accessLevel == 0 ? kErrInternalStandardLevel : kErrInternal);
  }
  Wipe();
  HelpContext = 0;
  return accepted;
}

void PasswordForm::Cancel() {
  Wipe();
  HelpContext = 0;
}

PasswordForm::~PasswordForm() { Wipe(); }

void PasswordForm::Wipe() {
  // The entry is a secret: do not leave it behind in freed memory.
  if (!text_.empty()) OPENSSL_cleanse(text_.data(), text_.size());
  text_.clear();
}

}  // namespace tavrel
