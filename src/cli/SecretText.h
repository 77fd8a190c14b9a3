// Text that must not outlive its use: an access code as it was typed. Its
// bytes are wiped when it is cleared or destroyed.
#pragma once

#include <string>

namespace tavrel::cli {

class SecretText {
 public:
  SecretText() = default;
  ~SecretText() { Clear(); }
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;

  // The buffer to read into; kept by this object.
  std::string& Buffer() { return text_; }
  const std::string& Text() const { return text_; }
  bool Empty() const { return text_.empty(); }
  void Clear();

 private:
  std::string text_;
};

}  // namespace tavrel::cli
