// The main window's view: two titled instrument lists with painted heading
// lines, the product picture at the top left, light-gray background.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "ui/InstrumentListSource.h"
#include "ui/TabStops.h"
#include "ui/ViewLayout.h"

class QLabel;

namespace tavrel {

class CDeviceListBox;

class CTavrelView : public QWidget {
  Q_OBJECT

 public:
  CTavrelView(QWidget* parent, InstrumentListSource source);
  ~CTavrelView() override;

  // Appends the lines of the source to the lists.
  void FillLists();
  void EmptyLists();
  // Empties both lists and shows these lines (after a rescan).
  void ShowLines(const InstrumentLines& lines);

  CDeviceListBox* SupportedList() const { return m_lstSupported; }
  CDeviceListBox* UnsupportedList() const { return m_lstUnsupported; }
  QLabel* SupportedTitle() const { return m_stcSupported; }
  QLabel* UnsupportedTitle() const { return m_stcUnsupported; }
  const TabStopArray& TabStopUnits() const { return m_nTabStops; }
  int TextHeight() const { return m_nTextHeight; }
  int CharWidth() const { return m_nCharWidth; }
  // The list that had the keyboard focus last (the upper one at first).
  CDeviceListBox* FocusList() const { return m_pFocusList; }
  // Hands the focus to the last focused list, else the upper one.
  void RestoreFocus();
  ViewLayout CurrentLayout() const;
  // The view width at which the lists show every column of the heading.
  int WidthForAllColumns() const;
  // The least view height at which both lists show every line.
  int HeightForAllLines() const;
  // The least view size: both titles readable, a few rows of each list.
  QSize MinimumViewSize() const;
  static constexpr int kLeastRows = 3;
  QString HeadingText() const;

  // The application's background colour (light gray).
  static QColor BackgroundColour();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void MoveControls();
  // The least view height at which both lists are at least this high.
  int HeightForLists(int upper, int lower) const;
  void AddLines(const InstrumentLines& lines);
  void RecordFocus(CDeviceListBox* list);

  InstrumentListSource source_;
  QLabel* m_stcSupported = nullptr;
  QLabel* m_stcUnsupported = nullptr;
  CDeviceListBox* m_lstUnsupported = nullptr;
  CDeviceListBox* m_lstSupported = nullptr;
  TabStopArray m_nTabStops{};
  int m_nTextHeight = 0;  // H
  int m_nCharWidth = 0;   // M
  int m_nBaseUnitX = 1;   // u of the lists' font
  CDeviceListBox* m_pFocusList = nullptr;
  // As the lines shown were made: a paint during a command must not read
  // the device array, which the core's worker may be changing.
  bool multiFrame_ = false;
  QPixmap bitmap_;
};

// The view and its lists once they exist. Thread: the GUI thread's alone
// (the core reaches the lists through the port).
extern CTavrelView* g_pView;
extern CDeviceListBox* g_pSupportedList;
extern CDeviceListBox* g_pUnsupportedList;

}  // namespace tavrel
