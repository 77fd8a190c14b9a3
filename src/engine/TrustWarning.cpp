#include "engine/TrustWarning.h"

#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "report/ShownCodes.h"
#include "report/StringTable.h"

namespace tavrel {

void ShowTrustWarning(unsigned code, const std::string& detail) {
  if (const int context = HelpContextForCode(code); context >= 0) HelpContext = context;
  ErrorDialogContent content;
  content.kind = ErrorDialogKind::Warning;
  content.title = LoadString(IDS_TITLE_WARNING);
  content.code = code;
  // The warning dialog has no field of its own for the details.
  content.message = LoadString(code) + "\n\n" + detail;
  NoteShownCode(code);
  Ui().ShowErrorDialog(content);
  HelpContext = 0;  // as the dialog's OK leaves it
}

}  // namespace tavrel
