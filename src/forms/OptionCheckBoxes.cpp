/*
 * Runs the check-box dialog between the two halves of the serial form. Preparation may refuse and
 * open nothing; otherwise the form hears the outcome, and null means Cancel.
 */
#include "forms/OptionCheckBoxes.h"

#include "forms/FormPort.h"
#include "forms/OptionSelectForm.h"
#include "forms/SerialOptionForm.h"
#include "port/UiPort.h"

namespace tavrel {

void RunOptionCheckBoxes(SerialOptionForm& form) {
  std::optional<OptionSelectForm> boxes = form.PrepareOptionSelection();
  if (!boxes) return;
  const bool accepted = Forms().RunOptionSelectDialog(*boxes);
  form.FinishOptionSelection(accepted ? &*boxes : nullptr);
}

}  // namespace tavrel
