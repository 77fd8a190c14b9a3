/*
 * Keeps the option strings editor's state: sixteen descriptions, a window of ten rows starting at
 * firstVisibleRow_, and one edit box on currentRow_. The edit box's text editText_ stands for
 * description firstVisibleRow_ + currentRow_. Every move calls Save to write editText_ back to
 * that description before MoveEditTo loads the next one, so typing survives moves and scrolls.
 */
#include "forms/OptionGridModel.h"

#include <algorithm>

namespace tavrel {

OptionGridModel::OptionGridModel() {
  // Each label is its bit number as text.
  for (int n = 0; n < kRowCount; ++n) labels_[static_cast<std::size_t>(n)] = std::to_string(n);
}

void OptionGridModel::SetOptionString(int n, const std::string& text) {
  if (n >= 0 && n < kRowCount) descriptions_[static_cast<std::size_t>(n)] = text;
}

const std::string& OptionGridModel::GetOptionString(int n) const {
  static const std::string kNone;
  if (n < 0 || n >= kRowCount) return kNone;
  return descriptions_[static_cast<std::size_t>(n)];
}

const std::string& OptionGridModel::Label(int n) const {
  static const std::string kNone;
  if (n < 0 || n >= kRowCount) return kNone;
  return labels_[static_cast<std::size_t>(n)];
}

void OptionGridModel::SetCharMetrics(int charWidth, int charHeight) {
  // Clamped to at least 1 so that RowHeight is never 0 and ClickAt never divides by zero: with a
  // height of 1, RowHeight is (3 * 1) / 2 = 1.
  charWidth_ = std::max(charWidth, 1);
  charHeight_ = std::max(charHeight, 1);
}

void OptionGridModel::OnCreate() {
  firstVisibleRow_ = 0;
  currentRow_ = 0;
  editText_ = descriptions_[0];
}

void OptionGridModel::Save() {
  descriptions_[static_cast<std::size_t>(EditedDescription())] = editText_;
}

void OptionGridModel::MoveEditTo(int visibleRow) {
  currentRow_ = visibleRow;
  editText_ = descriptions_[static_cast<std::size_t>(EditedDescription())];
}

bool OptionGridModel::NextRow() {
  if (currentRow_ < kVisibleRows - 1) {
    Save();
    MoveEditTo(currentRow_ + 1);
    return true;
  }
  // On the bottom visible row the rows scroll by one while more remain. With firstVisibleRow_ at
  // 6, 6 + 10 = 16 is not below 16, so the call returns false on description 15.
  if (firstVisibleRow_ + kVisibleRows < kRowCount) {
    Save();
    ++firstVisibleRow_;
    MoveEditTo(currentRow_);
    return true;
  }
  return false;
}

bool OptionGridModel::PreviousRow() {
  if (currentRow_ > 0) {
    Save();
    MoveEditTo(currentRow_ - 1);
    return true;
  }
  if (firstVisibleRow_ > 0) {
    Save();
    --firstVisibleRow_;
    MoveEditTo(currentRow_);
    return true;
  }
  return false;
}

bool OptionGridModel::ClickAt(int y) {
  const int rowHeight = RowHeight();
  // With charHeight 16, RowHeight is 24: y = 30 gives (30 - 24) / 24 = 0, the first visible row,
  // and any y below 24 falls on the header.
  if (y < rowHeight || rowHeight <= 0) return false;  // the header row
  return ClickRow((y - rowHeight) / rowHeight);
}

bool OptionGridModel::ClickRow(int visibleRow) {
  // Rows past the tenth are not shown (and near the end would name
  // descriptions beyond 15).
  if (visibleRow < 0 || visibleRow >= kVisibleRows) return false;
  Save();
  MoveEditTo(visibleRow);
  return true;
}

bool OptionGridModel::Scroll(ScrollAction action, int thumbPosition) {
  // Save runs even for Other. After the shift, MoveEditTo(currentRow_) keeps the edit box on the
  // same screen row but loads the description now under it.
  Save();
  bool set = true;
  switch (action) {
    case ScrollAction::LineUp:
      if (firstVisibleRow_ > 0) --firstVisibleRow_;
      break;
    case ScrollAction::LineDown:
      if (firstVisibleRow_ < kLastFirstRow) ++firstVisibleRow_;
      break;
    case ScrollAction::PageUp:
      firstVisibleRow_ = 0;
      break;
    case ScrollAction::PageDown:
      firstVisibleRow_ = kLastFirstRow;
      break;
    case ScrollAction::ThumbReleased:
      firstVisibleRow_ = std::clamp(thumbPosition, 0, kLastFirstRow);
      break;
    case ScrollAction::Other:
      set = false;
      break;
  }
  MoveEditTo(currentRow_);
  return set;
}

}  // namespace tavrel
