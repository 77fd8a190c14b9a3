// What went wrong, as a value: the string-table code of the message and the
// text shown beside it (a file, a line and its reason). A layer that finds a
// fault returns it; the caller decides whether the user sees it (with
// ShowDiagnostic), whether it is recorded, or both.
#pragma once

#include <string>

namespace tavrel {

struct Diagnostic {
  unsigned code = 0;   // 0: nothing went wrong
  std::string detail;  // empty: the message alone

  explicit operator bool() const { return code != 0; }
};

// The error dialog of the code, with the detail beside it when there is one.
void ShowDiagnostic(const Diagnostic& diagnostic);

}  // namespace tavrel
