#include "cli/SecretText.h"

#include <openssl/crypto.h>

namespace tavrel::cli {

void SecretText::Clear() {
  // Wipe the whole capacity: a shorter code may have been read over a
  // longer one.
  if (text_.capacity() > 0) {
    text_.resize(text_.capacity());
    OPENSSL_cleanse(text_.data(), text_.size());
  }
  text_.clear();
}

}  // namespace tavrel::cli
