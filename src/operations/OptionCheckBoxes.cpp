/*
 * Runs the option check-box dialog: the form prepares the boxes (none means no dialog) and takes
 * them back on OK, or nullptr on cancel.
 */
#include "operations/OptionCheckBoxes.h"

#include "operations/OptionSelectForm.h"
#include "operations/SerialOptionForm.h"
#include "port/UiPort.h"

namespace tavrel {

void RunOptionCheckBoxes(SerialOptionForm& form) {
  std::optional<OptionSelectForm> boxes = form.PrepareOptionSelection();
  if (!boxes) return;
  const bool accepted = Ui().RunOptionSelectDialog(*boxes);
  form.FinishOptionSelection(accepted ? &*boxes : nullptr);
}

}  // namespace tavrel
