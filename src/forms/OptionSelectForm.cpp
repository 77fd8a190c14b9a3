/*
 * Builds the check-box model from the option labels and a 16-bit value. A box index maps through
 * usedBits_ to a bit number, while states_ keeps all 16 bits, so unlabelled bits reach Value
 * unchanged.
 */
#include "forms/OptionSelectForm.h"

#include "report/ErrorReporting.h"
#include "values/Position.h"

namespace tavrel {

OptionSelectForm::OptionSelectForm(int slot, int frame, bool multiFrame,
                                   const std::array<std::string, 16>& labels, unsigned value)
    : labels_(labels), states_(value & 0xFFFFu) {
  const std::string prefix = "Tavrel - Option Selection ";
  caption_ = multiFrame ? prefix + " " + SlotName(frame, slot)
                        : prefix + " Slot " + std::to_string(slot);
  for (int bit = 0; bit < 16; ++bit)
    if (!labels_[bit].empty()) usedBits_.push_back(bit);
}

void OptionSelectForm::SetChecked(int box, bool checked) {
  if (box < 0 || box >= static_cast<int>(usedBits_.size())) return;
  // With usedBits_ {2, 5}, box 0 uses mask 1 << 2 = 4.
  const unsigned mask = 1u << usedBits_[box];
  states_ = checked ? (states_ | mask) : (states_ & ~mask);
}

bool OptionSelectForm::Checked(int box) const {
  if (box < 0 || box >= static_cast<int>(usedBits_.size())) return false;
  return State(usedBits_[box]);
}

void OptionSelectForm::Accept() { HelpContext = 0; }

}  // namespace tavrel
