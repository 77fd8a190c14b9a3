/*
 * Drives the model of an editor for 16 option descriptions, shown ten rows at a time, with one
 * edit box on the current row. Moving by NextRow, PreviousRow, ClickRow, ClickAt or Scroll first
 * stores the box's text into the description being edited, then loads the newly current one. Every
 * test therefore checks both what was saved and what the box now shows. In these cases the first
 * visible row stays between 0 and 6, so the lowest page shows descriptions 6 to 15.
 */
#include <gtest/gtest.h>

#include "forms/OptionGridModel.h"

namespace tavrel {
namespace {

using Action = OptionGridModel::ScrollAction;

OptionGridModel NewGrid() {
  OptionGridModel grid;
  // Distinct texts d0 to d15, set before OnCreate, let the loaded text show which description is
  // in the box.
  for (int n = 0; n < 16; ++n) grid.SetOptionString(n, "d" + std::to_string(n));
  grid.OnCreate();
  return grid;
}

TEST(OptionGridModel, NewEditorShowsTopRowsWithEmptyDescriptions) {
  OptionGridModel grid;
  grid.OnCreate();
  EXPECT_EQ(grid.FirstVisibleRow(), 0);
  EXPECT_EQ(grid.CurrentRow(), 0);
  EXPECT_EQ(grid.EditText(), "");
  for (int n = 0; n < 16; ++n) {
    EXPECT_EQ(grid.Label(n), std::to_string(n));
    EXPECT_EQ(grid.GetOptionString(n), "");
  }
  // The label column is three character widths: 3 * 7 = 21. A row is one and a half character
  // heights, and the header takes the first row, so EditTop(n) is 19 * (n + 1).
  grid.SetCharMetrics(7, 13);
  EXPECT_EQ(grid.LabelColumnWidth(), 21);
  EXPECT_EQ(grid.RowHeight(), 19);  // 3 * 13 / 2
  EXPECT_EQ(grid.EditTop(0), 19);
  EXPECT_EQ(grid.EditTop(9), 190);
}

TEST(OptionGridModel, DownTenTimesScrollsOnce) {
  OptionGridModel grid = NewGrid();
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(grid.NextRow());
  EXPECT_EQ(grid.CurrentRow(), 9);
  EXPECT_EQ(grid.FirstVisibleRow(), 0);
  // The tenth move happens at the bottom visible row, so it scrolls instead of moving: row 9 now
  // holds description 10.
  EXPECT_TRUE(grid.NextRow());
  EXPECT_EQ(grid.FirstVisibleRow(), 1);  // rows 1 to 10 visible
  EXPECT_EQ(grid.CurrentRow(), 9);
  EXPECT_EQ(grid.EditedDescription(), 10);
  EXPECT_EQ(grid.EditText(), "d10");
}

TEST(OptionGridModel, PageDownThenDownOnTheLastRowDoesNothing) {
  OptionGridModel grid = NewGrid();
  EXPECT_TRUE(grid.Scroll(Action::PageDown));
  EXPECT_EQ(grid.FirstVisibleRow(), 6);  // bits 6 to 15
  // With first row 6, row 9 is description 15, the last one, so NextRow has nowhere to go and
  // leaves the typed text in the box.
  ASSERT_TRUE(grid.ClickRow(9));
  EXPECT_EQ(grid.EditText(), "d15");
  grid.SetEditText("typed");
  EXPECT_FALSE(grid.NextRow());
  EXPECT_EQ(grid.EditedDescription(), 15);
  EXPECT_EQ(grid.EditText(), "typed");
}

TEST(OptionGridModel, UpMovesThenScrolls) {
  OptionGridModel grid = NewGrid();
  // Thumb at 3 plus a click on row 1 edits description 4. The first PreviousRow moves to row 0 and
  // the second scrolls up by one.
  grid.Scroll(Action::ThumbReleased, 3);
  grid.ClickRow(1);
  EXPECT_EQ(grid.EditedDescription(), 4);
  EXPECT_TRUE(grid.PreviousRow());
  EXPECT_EQ(grid.FirstVisibleRow(), 3);
  EXPECT_EQ(grid.CurrentRow(), 0);
  EXPECT_EQ(grid.EditText(), "d3");
  EXPECT_TRUE(grid.PreviousRow());
  EXPECT_EQ(grid.FirstVisibleRow(), 2);
  EXPECT_EQ(grid.EditText(), "d2");
  grid.Scroll(Action::PageUp);
  EXPECT_FALSE(grid.PreviousRow());  // top row of the top page
  EXPECT_EQ(grid.EditedDescription(), 0);
}

TEST(OptionGridModel, EveryMoveSavesTheEditedText) {
  OptionGridModel grid = NewGrid();
  grid.SetCharMetrics(8, 16);  // rows of 24
  grid.SetEditText("zero");
  // With rows of 24 below a 24-pixel header, y = 101 falls in 96 to 119, which is row 3. The click
  // also saves "zero" into description 0.
  ASSERT_TRUE(grid.ClickAt(24 * 4 + 5));  // row 3
  EXPECT_EQ(grid.GetOptionString(0), "zero");
  EXPECT_EQ(grid.EditText(), "d3");
  grid.SetEditText("three");
  grid.NextRow();
  grid.SetEditText("four");
  grid.PreviousRow();
  EXPECT_EQ(grid.GetOptionString(4), "four");
  EXPECT_EQ(grid.EditText(), "three");
  grid.SetEditText("three again");
  grid.Scroll(Action::LineDown);  // same row, next description
  EXPECT_EQ(grid.GetOptionString(3), "three again");
  EXPECT_EQ(grid.EditText(), "four");
  grid.SetEditText("lost focus");
  grid.OnEditFocusLost();
  EXPECT_EQ(grid.GetOptionString(4), "lost focus");
}

TEST(OptionGridModel, ClicksOutsideTheRowsAreIgnored) {
  OptionGridModel grid = NewGrid();
  grid.SetCharMetrics(8, 16);
  grid.SetEditText("kept in the box");
  // y = 10 lies in the header, and 24 + 240 = 264 is the first pixel below row 9; neither click
  // moves the row or saves the text.
  EXPECT_FALSE(grid.ClickAt(10));             // header row
  EXPECT_FALSE(grid.ClickAt(24 + 24 * 10));  // below the tenth row
  EXPECT_EQ(grid.EditText(), "kept in the box");
  EXPECT_EQ(grid.GetOptionString(0), "d0");
  EXPECT_TRUE(grid.ClickAt(24 + 24 * 10 - 1));
  EXPECT_EQ(grid.CurrentRow(), 9);
}

TEST(OptionGridModel, ScrollActions) {
  struct Case {
    int startFirst;
    Action action;
    int thumb;
    int first;
    bool repaint;
  };
  // Each case starts at first row startFirst with row 2 edited. LineUp at 0 and LineDown at 6
  // cannot move but still ask for a repaint. PageUp from 4 and PageDown from 1 clamp to 0 and 6,
  // and a thumb at 99 clamps to 6. Other changes nothing and returns false.
  const Case cases[] = {
      {0, Action::LineUp, 0, 0, true},   {3, Action::LineUp, 0, 2, true},
      {6, Action::LineDown, 0, 6, true}, {3, Action::LineDown, 0, 4, true},
      {4, Action::PageUp, 0, 0, true},   {1, Action::PageDown, 0, 6, true},
      {0, Action::ThumbReleased, 5, 5, true}, {0, Action::ThumbReleased, 99, 6, true},
      {2, Action::Other, 5, 2, false},
  };
  for (const auto& c : cases) {
    OptionGridModel grid = NewGrid();
    grid.Scroll(Action::ThumbReleased, c.startFirst);
    grid.ClickRow(2);
    grid.SetEditText("edited");
    EXPECT_EQ(grid.Scroll(c.action, c.thumb), c.repaint);
    EXPECT_EQ(grid.FirstVisibleRow(), c.first);
    EXPECT_EQ(grid.CurrentRow(), 2);
    // The typed text lands in the description edited before the scroll, and the box then shows the
    // description now on row 2.
    EXPECT_EQ(grid.GetOptionString(c.startFirst + 2), "edited");
    EXPECT_EQ(grid.EditText(), grid.GetOptionString(c.first + 2));
  }
}

}  // namespace
}  // namespace tavrel
