// The option strings editor's grid without its window: 16 bit labels and
// descriptions, ten of them visible, edited in place through one edit box
// that moves from row to row. The widget paints from this model and hands it
// the keys, clicks and scroll-bar actions; every move first stores the edit
// box's text into the description it was showing.
#pragma once

#include <array>
#include <string>

namespace tavrel {

class OptionGridModel {
 public:
  static constexpr int kRowCount = 16;
  static constexpr int kVisibleRows = 10;
  static constexpr int kLastFirstRow = kRowCount - kVisibleRows;  // scroll range 0..6

  enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, ThumbReleased, Other };

  OptionGridModel();

  // The 16 descriptions, shared with the build dialog (no separate copy).
  void SetOptionString(int n, const std::string& text);
  const std::string& GetOptionString(int n) const;
  const std::array<std::string, kRowCount>& OptionStrings() const { return descriptions_; }
  const std::string& Label(int n) const;  // "0" to "15"

  // The font's maximum character width and height, from the window's text
  // metrics; they set the label column and the rows.
  void SetCharMetrics(int charWidth, int charHeight);
  int LabelColumnWidth() const { return 3 * charWidth_; }
  int RowHeight() const { return (3 * charHeight_) / 2; }
  // Top of the edit box when it stands on visible row r (below the header).
  int EditTop(int visibleRow) const { return RowHeight() + visibleRow * RowHeight(); }

  // The window was created: top rows, edit box on row 0 showing description 0.
  void OnCreate();

  int FirstVisibleRow() const { return firstVisibleRow_; }
  int CurrentRow() const { return currentRow_; }
  int EditedDescription() const { return firstVisibleRow_ + currentRow_; }
  // What the edit box shows; the widget passes the user's typing back.
  const std::string& EditText() const { return editText_; }
  void SetEditText(const std::string& text) { editText_ = text; }

  // Down arrow or Tab, Up arrow or Shift+Tab. True when the edit box moved
  // or the rows scrolled: the widget then sets the scroll bar to
  // FirstVisibleRow() and repaints.
  bool NextRow();
  bool PreviousRow();
  // Left click at y in grid coordinates; a click on the header row or below
  // the tenth visible row is ignored. True when the edit box moved (repaint).
  bool ClickAt(int y);
  bool ClickRow(int visibleRow);
  // A scroll-bar action (thumbPosition for ThumbReleased). The edit box
  // follows to the current row in every case; true when the first visible
  // row was set (repaint).
  bool Scroll(ScrollAction action, int thumbPosition = 0);
  // The edit box lost the focus (also when the dialog closes).
  void OnEditFocusLost() { Save(); }
  // The grid itself got the focus: the edit box goes back over the current
  // row with that row's description.
  void OnGridFocus() { MoveEditTo(currentRow_); }

 private:
  void Save();
  void MoveEditTo(int visibleRow);

  std::array<std::string, kRowCount> labels_;
  std::array<std::string, kRowCount> descriptions_;
  int firstVisibleRow_ = 0;
  int currentRow_ = 0;
  std::string editText_;
  int charWidth_ = 8;
  int charHeight_ = 16;
};

}  // namespace tavrel
