// The main window's view: two titled instrument lists with painted heading
// lines, the product picture at the top left, light-gray background.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <map>

#include "engine/ModuleSummaries.h"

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

  // Each listed module's state and details, by device index: shown in the
  // lists' state column until the next rescan renumbers the modules.
  void ShowSummaries(std::map<int, ModuleSummary> summaries);
  // The summary of a listed module; nullptr: none known.
  const ModuleSummary* Summary(int deviceIndex) const;
  // Every summary shown, by device index.
  const std::map<int, ModuleSummary>& Summaries() const { return summaries_; }
  // The heading of the state column.
  static QString StateHeading() { return QStringLiteral("State"); }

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

  // The headings work as a header does: a column's right edge dragged
  // sideways widens or narrows it (in both lists, whose columns stay
  // aligned), a click on a heading sorts that list by the column and a
  // second click the other way; a new scan keeps the order chosen. The
  // lists start in position order, as the Parts give them.
  // Column of a point on a heading line: 0..6 (6: the state); -1: none.
  int HeadingColumnAt(const QPoint& point) const;
  // The edge whose drag resizes: the tab stop index 0..4, or 5 for the
  // state column's start; -1: none near the point.
  int HeadingEdgeAt(const QPoint& point) const;
  // Moves an edge by dx pixels, the columns after it along with it.
  void MoveColumnEdge(int edge, int dx);
  // Sorts a list by a column (0..6); ascending or not.
  void SortList(CDeviceListBox* list, int column, bool ascending);
  // The column a list is sorted by, -1: position order as scanned.
  int SortColumn(const CDeviceListBox* list) const;

 signals:
  // The module in hand changed (a click or the keys in either list); -1: none.
  void CurrentModuleChanged(int deviceIndex);
  // The lists got summaries anew.
  void SummariesChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void MoveControls();
  // The least view height at which both lists are at least this high.
  int HeightForLists(int upper, int lower) const;
  void AddLines(const InstrumentLines& lines);
  void RecordFocus(CDeviceListBox* list);
  void ApplySummaries();
  // The heading line above a list, and the list under a heading point.
  QRect HeadingLine(const CDeviceListBox* list) const;
  CDeviceListBox* ListUnderHeading(const QPoint& point) const;
  // Left edges of the columns 1..6 in the list's text coordinates.
  QList<int> ColumnEdges(const CDeviceListBox* list) const;
  void ApplySort(CDeviceListBox* list);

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
  std::map<int, ModuleSummary> summaries_;
  struct Sorting {
    int column = -1;
    bool ascending = true;
  };
  Sorting upperSort_, lowerSort_;
  int dragEdge_ = -1;  // the edge being dragged
  int dragX_ = 0;      // where the drag last was
  bool dragged_ = false;
  QPoint pressAt_;
};

// The view and its lists once they exist. Thread: the GUI thread's alone
// (the core reaches the lists through the port).
extern CTavrelView* g_pView;
extern CDeviceListBox* g_pSupportedList;
extern CDeviceListBox* g_pUnsupportedList;

}  // namespace tavrel
