// The rules of the password dialog: OK only with text, at most 8
// characters, the entry checked against the level's stored access code.
#pragma once

#include <string>

namespace tavrel {

class PasswordForm {
 public:
  static constexpr std::size_t kMaxLength = 8;

  // Opening: empty text, OK disabled, help topic 136.
  void Open();
  // Takes at most 8 characters, like the edit control.
  void SetText(const std::string& text);
  const std::string& Text() const { return text_; }
  bool OkEnabled() const { return !text_.empty(); }

  // OK at the given access level: the result is whether the entry matched
  // that level's code (171/172 for a level without one). The text is wiped.
  bool Accept(int accessLevel);
  // Cancel: the caller keeps its current state.
  void Cancel();

  ~PasswordForm();

 private:
  void Wipe();
  std::string text_;
};

}  // namespace tavrel
