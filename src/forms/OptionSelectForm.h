// The rules of the option check-box dialog: one box per labelled option
// bit, in bit order; unlabelled bits keep their state.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tavrel {

class OptionSelectForm {
 public:
  // labels: option string of each bit (empty: the bit has no box).
  OptionSelectForm(int slot, int frame, bool multiFrame, const std::array<std::string, 16>& labels,
                   unsigned value);

  const std::string& Caption() const { return caption_; }
  // Bits that get a check box, top to bottom.
  const std::vector<int>& UsedBits() const { return usedBits_; }
  const std::string& Label(int bit) const { return labels_.at(bit); }
  bool State(int bit) const { return (states_ >> bit) & 1u; }

  // Box k (0 = top) ticked or not.
  void SetChecked(int box, bool checked);
  bool Checked(int box) const;

  // The value after OK: each used bit as its box says, the others unchanged.
  unsigned Value() const { return states_; }

  // The dialog's OK: clears the help topic.
  void Accept();

 private:
  std::string caption_;
  std::array<std::string, 16> labels_;
  std::vector<int> usedBits_;
  unsigned states_;
};

}  // namespace tavrel
