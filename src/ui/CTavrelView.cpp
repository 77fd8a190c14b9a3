/*
 * Lays out and paints the main view: two titled device lists placed by ComputeViewLayout, with
 * heading lines painted above each list that act as a column header. Lines come from the
 * InstrumentListSource at construction or from ShowLines after a rescan; AddLines appends them,
 * applies the per-device summaries to the state column and re-sorts each list by its remembered
 * Sorting. Both lists share one set of tab stops and one state-column position, so a dragged
 * column edge moves in both. A left press, move and release on a heading either drags a column
 * edge or, as a short click, sorts that list.
 */
#include "ui/CTavrelView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <utility>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextOption>

#include "app/TavrelApp.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "ui/CDeviceListBox.h"
#include "ui/ColorRef.h"
#include "ui/DialogUnits.h"
#include "ui/QtText.h"
#include "ui/ProductBitmap.h"

namespace tavrel {

// Set by the constructor; the destructor clears it only while it still points at that view.
CTavrelView* g_pView = nullptr;
CDeviceListBox* g_pSupportedList = nullptr;
CDeviceListBox* g_pUnsupportedList = nullptr;

CTavrelView::CTavrelView(QWidget* parent, InstrumentListSource source)
    : QWidget(parent), source_(std::move(source)) {
  g_pView = this;
  const QFontMetrics fm(font());
  // These two sizes are the text height and character width that ComputeViewLayout places every
  // control by.
  m_nTextHeight = fm.height();
  m_nCharWidth = WidestCharWidth(font());

  // Created in this order, which is also their order on screen.
  m_stcSupported = new QLabel(QStringLiteral("Modules Supported for firmware loading"), this);
  m_stcUnsupported = new QLabel(QStringLiteral("Modules not supported for firmware loading"), this);
  m_lstUnsupported = new CDeviceListBox(this, false);
  m_lstSupported = new CDeviceListBox(this, true);
  m_lstUnsupported->setObjectName(QStringLiteral("unsupportedList"));
  m_lstSupported->setObjectName(QStringLiteral("supportedList"));
  for (QLabel* title : {m_stcSupported, m_stcUnsupported}) {
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setAttribute(Qt::WA_TranslucentBackground);
    // Readable while a command has the window disabled.
    QPalette readable = title->palette();
    readable.setColor(QPalette::Disabled, QPalette::WindowText,
                      readable.color(QPalette::Active, QPalette::WindowText));
    title->setPalette(readable);
  }
  for (CDeviceListBox* list : {m_lstUnsupported, m_lstSupported}) {
    // Each list reports gaining focus here, so FocusList and RestoreFocus know which list the user
    // last worked in.
    list->SetFocusObserver([this](CDeviceListBox* l) { RecordFocus(l); });
    // The heading above a list scrolls with it.
    connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
  }
  g_pUnsupportedList = m_lstUnsupported;
  g_pSupportedList = m_lstSupported;
  // Places the children for the starting rect; resizeEvent repeats this on every resize.
  MoveControls();

  // The tab stops are measured once, in the font the lists draw with.
  const QFontMetrics listMetrics(m_lstSupported->font());
  m_nBaseUnitX = DialogUnits(m_lstSupported->font()).BaseX();
  // Copied once, so painting the heading later never calls the source; with no multiFrame callback
  // the flag is false.
  multiFrame_ = source_.multiFrame ? source_.multiFrame() : false;
  const bool multiFrame = multiFrame_;
  m_nTabStops = ComputeTabStops(multiFrame, m_nBaseUnitX, [&](const QString& text) {
    return listMetrics.horizontalAdvance(text);
  });
  // The unit tab stops become pixels through the list font's base unit, and both lists get the
  // same pixel list so their columns line up.
  const QList<qreal> pixels = TabStopPixels(m_nTabStops, m_nBaseUnitX);
  m_lstUnsupported->SetTabStops(pixels);
  m_lstSupported->SetTabStops(pixels);
  // The state column follows the Parts' columns.
  const int stateLeft = static_cast<int>(pixels.back()) +
                        std::max(listMetrics.horizontalAdvance(QStringLiteral("New Rev")),
                                 listMetrics.horizontalAdvance(QStringLiteral("WW.WW"))) +
                        2 * m_nCharWidth;
  // The state column starts after the last tab stop plus the wider of the two sample texts and two
  // character widths, the same in both lists.
  for (CDeviceListBox* list : {m_lstUnsupported, m_lstSupported}) {
    list->SetStateColumn(stateLeft);
    connect(list, &QListWidget::currentRowChanged, this, [this, list](int row) {
      // Row -1 comes when a list is emptied and is not passed on; clicks emit too, because
      // clicking the row that is already current changes no row.
      if (row >= 0) emit CurrentModuleChanged(list->DeviceIndex(row));
    });
    connect(list, &QListWidget::itemClicked, this, [this, list](QListWidgetItem* item) {
      emit CurrentModuleChanged(list->DeviceIndex(list->row(item)));
    });
  }

  FillLists();
  // Applied only after the lines exist, since ApplySummaries sets state on rows already present.
  if (source_.summaries) ShowSummaries(source_.summaries());
  // The minimum depends on the lists' row heights, so it is set again after filling.
  setMinimumSize(MinimumViewSize());
  bitmap_ = ProductBitmap();
  if (bitmap_.isNull()) {
    // Reported once the window is up, not from inside a paint.
    QMetaObject::invokeMethod(this, [] { ShowError(kErrBitmapNotLoaded); }, Qt::QueuedConnection);
  }
  // The keys act on the list the commands work on from the start.
  m_lstSupported->setFocus(Qt::OtherFocusReason);
  // Recorded directly so FocusList names the upper list even before any focus event arrives.
  RecordFocus(m_lstSupported);
  setMouseTracking(true);  // the resize cursor over a column's edge
}

CTavrelView::~CTavrelView() {
  // Each global is cleared only if it still points at this view's objects, so pointers set by
  // another view are left in place.
  if (g_pView == this) g_pView = nullptr;
  if (g_pSupportedList == m_lstSupported) g_pSupportedList = nullptr;
  if (g_pUnsupportedList == m_lstUnsupported) g_pUnsupportedList = nullptr;
}

void CTavrelView::FillLists() {
  // With no lines callback the lists stay as they are.
  if (source_.lines) AddLines(source_.lines());
}

void CTavrelView::AddLines(const InstrumentLines& lines) {
  for (const ListLine& line : lines.supported) m_lstSupported->AddLine(line.text, line.deviceIndex);
  for (const ListLine& line : lines.unsupported)
    m_lstUnsupported->AddLine(line.text, line.deviceIndex);
  // New rows get their states, then each list is re-sorted, so a sort order chosen earlier also
  // holds for lines added later.
  ApplySummaries();
  ApplySort(m_lstSupported);
  ApplySort(m_lstUnsupported);
  // The rows' height is known once there are rows.
  setMinimumSize(MinimumViewSize());
}

void CTavrelView::ShowSummaries(std::map<int, ModuleSummary> summaries) {
  summaries_ = std::move(summaries);
  ApplySummaries();
  emit SummariesChanged();
}

const ModuleSummary* CTavrelView::Summary(int deviceIndex) const {
  const auto it = summaries_.find(deviceIndex);
  return it == summaries_.end() ? nullptr : &it->second;
}

void CTavrelView::ApplySummaries() {
  for (CDeviceListBox* list : {m_lstSupported, m_lstUnsupported}) {
    for (int row = 0; row < list->count(); ++row) {
      const ModuleSummary* s = Summary(list->DeviceIndex(row));
      if (s == nullptr) {
        // Kind -1 with empty texts clears whatever state the row showed before, as after a rescan
        // empties summaries_.
        list->SetRowState(row, -1, {}, {});
        continue;
      }
      // The row gets the state kind as an int, the short words for the column, and the words
      // joined to the detail by ": ".
      list->SetRowState(row, static_cast<int>(s->state.kind), ToQt(s->state.words),
                        ToQt(s->state.words + ": " + s->state.detail));
    }
  }
}

void CTavrelView::ShowLines(const InstrumentLines& lines) {
  // A rescan renumbers the modules: the summaries wait for new ones.
  summaries_.clear();
  // The sort choices in upperSort_ and lowerSort_ are kept; AddLines applies them again to the new
  // rows.
  EmptyLists();
  AddLines(lines);
  // Taken from the scanned lines rather than the source, so the heading matches what is listed.
  multiFrame_ = lines.multiFrame;
  update();  // the heading follows the multi-frame flag of the new scan
}

void CTavrelView::EmptyLists() {
  m_lstSupported->clear();
  m_lstUnsupported->clear();
}

QColor CTavrelView::BackgroundColour() { return ColorFromRef(theApp().m_hBackgroundBrush); }

ViewLayout CTavrelView::CurrentLayout() const {
  // The status bar lies outside the view, so nothing comes off the bottom.
  return ComputeViewLayout(rect(), m_nTextHeight, m_nCharWidth);
}

int CTavrelView::WidthForAllColumns() const {
  const QFontMetrics fm(m_lstSupported->font());
  // Starts from the heading's width and takes the widest of the state words, so the column fits
  // whichever state a row shows.
  int words = fm.horizontalAdvance(StateHeading());
  for (ModuleStateKind kind :
       {ModuleStateKind::Interrupted, ModuleStateKind::WriteFailed, ModuleStateKind::ChecksumBad,
        ModuleStateKind::Unknown, ModuleStateKind::NotInDebugMode, ModuleStateKind::NewerImage,
        ModuleStateKind::Current})
    words = std::max(words, fm.horizontalAdvance(QString::fromLatin1(ModuleStateWords(kind))));
  const int lastColumn =
      m_lstSupported->StateColumnLeft() + m_lstSupported->StateSignWidth() + words;
  const int scrollBar = m_lstSupported->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Four character widths of margin, the list's text indent, everything up to the end of the
  // widest state text, one more character, a vertical scroll bar and the frame on both sides.
  return 4 * m_nCharWidth + m_lstSupported->TextLeft() + lastColumn + m_nCharWidth + scrollBar +
         2 * m_lstSupported->frameWidth();
}

int CTavrelView::HeightForAllLines() const {
  // Each list's height for all its rows, turned into a view height by the same search as the
  // minimum size.
  return HeightForLists(m_lstSupported->HeightForAllLines(), m_lstUnsupported->HeightForAllLines());
}

QSize CTavrelView::MinimumViewSize() const {
  const QFontMetrics fm(m_stcUnsupported->font());
  // Width: the wider title plus four character widths; height: room for kLeastRows rows in each
  // list.
  const int titles = std::max(fm.horizontalAdvance(m_stcSupported->text()),
                              fm.horizontalAdvance(m_stcUnsupported->text()));
  return {titles + 4 * m_nCharWidth, HeightForLists(m_lstSupported->HeightForRows(kLeastRows),
                                                    m_lstUnsupported->HeightForRows(kLeastRows))};
}

int CTavrelView::HeightForLists(int upper, int lower) const {
  // The layout is monotonic in the height: the first that fits is the least.
  for (int h = 0;; h += std::max(1, m_nTextHeight / 2)) {
    // Uses the view's current width, so the height found can differ after the view is widened or
    // narrowed.
    const ViewLayout v = ComputeViewLayout(QRect(0, 0, width(), h), m_nTextHeight, m_nCharWidth);
    // Steps by half a text height, at least one pixel (H = 16 tries 0, 8, 16, ...), so the result
    // can overshoot the exact minimum by up to one step; past 20000 the search stops whatever the
    // lists get.
    if ((v.upperList.height() >= upper && v.lowerList.height() >= lower) || h > 20000) return h;
  }
}

QString CTavrelView::HeadingText() const {
  // Reads the cached flag, not the source, which is what keeps a paint during a command off the
  // device array.
  return QString::fromLatin1(ListHeadingText(multiFrame_));
}

void CTavrelView::MoveControls() {
  const ViewLayout layout = CurrentLayout();
  m_stcSupported->setGeometry(layout.firstTitle);
  m_stcUnsupported->setGeometry(layout.secondTitle);
  m_lstUnsupported->setGeometry(layout.lowerList);
  m_lstSupported->setGeometry(layout.upperList);
}

void CTavrelView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Children follow the new size; the headings follow too, as paintEvent reads CurrentLayout each
  // time.
  MoveControls();
}

void CTavrelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), BackgroundColour());

  const ViewLayout layout = CurrentLayout();
  QTextOption heading(Qt::AlignLeft | Qt::AlignVCenter);
  heading.setWrapMode(QTextOption::NoWrap);
  // Same tab stops and font as the lists, so the heading's tab-separated column names land over
  // the list columns.
  heading.setTabArray(m_lstSupported->TabStops());
  // In the enabled colour even while a command has the window disabled.
  painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
  painter.setFont(m_lstSupported->font());
  const QString text = HeadingText();
  // Lined up with the text inside the list below, scrolled as far as it is,
  // and cut where the list's text is cut.
  const std::pair<QRect, const CDeviceListBox*> headings[] = {
      {layout.firstHeading, m_lstSupported}, {layout.secondHeading, m_lstUnsupported}};
  for (const auto& [line, list] : headings) {
    // The heading shifts left by the list's horizontal scroll, and its rect is widened on the
    // right by as much so the scrolled-in text is still laid out.
    const int scrolled = list->horizontalScrollBar()->value();
    painter.save();
    // Clipped to the list's viewport starting inside its frame, so heading text is cut exactly
    // where list text is.
    painter.setClipRect(QRect(line.left() + list->frameWidth(), line.top(),
                              list->viewport()->width(), line.height()));
    painter.drawText(QRectF(line.adjusted(list->TextLeft() - scrolled, 0, scrolled, 0)), text,
                     heading);
    // The state heading starts at the state column plus the sign width, where the list draws its
    // state words.
    painter.drawText(QRectF(line.adjusted(list->TextLeft() - scrolled + list->StateColumnLeft() +
                                              list->StateSignWidth(),
                                          0, scrolled, 0)),
                     StateHeading(), heading);
    const Sorting& sorting = list == m_lstSupported ? upperSort_ : lowerSort_;
    if (sorting.column >= 0) {
      // A small triangle at the sorted column's right end: up ascending.
      const QList<int> edges = ColumnEdges(list);
      // edges[c] is where the next column starts, so the triangle sits half a character before
      // column c's right end; the last column has no entry and uses the viewport's right side.
      const int right = sorting.column < edges.size() ? edges[sorting.column] - m_nCharWidth / 2
                                                      : list->viewport()->width() - m_nCharWidth;
      const int x = line.left() + list->TextLeft() - scrolled + right;
      // The triangle's half-width is a third of the line height: a 15-pixel line gives h = 5,
      // spanning x-5..x+5 and 2 pixels either side of the centre.
      const int h = line.height() / 3;
      const int cy = line.center().y();
      QPolygon arrow;
      if (sorting.ascending)
        arrow << QPoint(x - h, cy + h / 2) << QPoint(x + h, cy + h / 2) << QPoint(x, cy - h / 2);
      else
        arrow << QPoint(x - h, cy - h / 2) << QPoint(x + h, cy - h / 2) << QPoint(x, cy + h / 2);
      painter.setBrush(palette().color(QPalette::Active, QPalette::WindowText));
      painter.drawPolygon(arrow);
      painter.setBrush(Qt::NoBrush);
    }
    painter.restore();
  }

  // Drawn last, so the product picture lies over the background at the top left.
  if (!bitmap_.isNull()) painter.drawPixmap(0, 0, bitmap_);
}

QRect CTavrelView::HeadingLine(const CDeviceListBox* list) const {
  const ViewLayout layout = CurrentLayout();
  // Any list other than the upper one gets the second heading line.
  return list == m_lstSupported ? layout.firstHeading : layout.secondHeading;
}

CDeviceListBox* CTavrelView::ListUnderHeading(const QPoint& point) const {
  for (CDeviceListBox* list : {m_lstSupported, m_lstUnsupported})
    if (HeadingLine(list).contains(point)) return list;
  return nullptr;
}

QList<int> CTavrelView::ColumnEdges(const CDeviceListBox* list) const {
  QList<int> edges;
  // The tab stops are the starts of columns 1 onward; the state column's start is appended as the
  // last edge.
  for (qreal stop : list->TabStops()) edges << static_cast<int>(stop);
  edges << list->StateColumnLeft();
  return edges;
}

int CTavrelView::HeadingEdgeAt(const QPoint& point) const {
  const CDeviceListBox* list = ListUnderHeading(point);
  if (list == nullptr) return -1;
  // Turns the view point into the list's text coordinates: minus the heading line's left and the
  // text indent, plus the horizontal scroll.
  const int x = point.x() - HeadingLine(list).left() - list->TextLeft() +
                list->horizontalScrollBar()->value();
  const QList<int> edges = ColumnEdges(list);
  constexpr int kGrip = 4;
  // The first edge within 4 pixels wins; with edges at 40 and 44, x = 42 gives edge 0.
  for (int k = 0; k < edges.size(); ++k)
    if (std::abs(x - edges[k]) <= kGrip) return k;
  return -1;
}

int CTavrelView::HeadingColumnAt(const QPoint& point) const {
  const CDeviceListBox* list = ListUnderHeading(point);
  if (list == nullptr) return -1;
  const int x = point.x() - HeadingLine(list).left() - list->TextLeft() +
                list->horizontalScrollBar()->value();
  const QList<int> edges = ColumnEdges(list);
  int column = 0;
  while (column < edges.size() && x >= edges[column]) ++column;
  return column;
}

void CTavrelView::MoveColumnEdge(int edge, int dx) {
  QList<qreal> stops = m_lstSupported->TabStops();
  int stateLeft = m_lstSupported->StateColumnLeft();
  // edge == stops.size() is the state column's start, which is not a tab stop but moves the same
  // way.
  if (edge < 0 || edge > stops.size()) return;
  // No column narrower than two characters.
  const qreal previous = edge == 0 ? 0 : stops[edge - 1];
  const qreal current = edge < stops.size() ? stops[edge] : stateLeft;
  // The edge stops two characters past the previous one: previous 100, character width 8, current
  // 130, dx -40 gives moved = max(116, 90) = 116 and delta -14.
  const qreal moved = std::max(previous + 2 * m_nCharWidth, current + dx);
  const qreal delta = moved - current;
  // Every later stop and the state column shift by the same delta, so the widths of the columns
  // after the edge are kept.
  for (int k = edge; k < stops.size(); ++k) stops[k] += delta;
  stateLeft += static_cast<int>(delta);
  for (CDeviceListBox* list : {m_lstSupported, m_lstUnsupported}) {
    // Both lists get the upper list's stops, which keeps their columns aligned.
    list->SetTabStops(stops);
    list->SetStateColumn(stateLeft);
    // The lines' widths changed: the scroll range follows.
    list->doItemsLayout();
  }
  update();
}

namespace {

// "2.4" as a number that sorts; unread versions first.
double VersionKey(const QString& text) {
  // Key is major * 1000 + minor: "2.4" gives 2004 and "10.12" gives 10012; a missing or
  // non-numeric part gives -1, below any read version.
  const QStringList parts = text.split(QLatin1Char('.'));
  bool okMajor = false, okMinor = false;
  const int major = parts.value(0).toInt(&okMajor);
  const int minor = parts.value(1).toInt(&okMinor);
  return okMajor && okMinor ? major * 1000.0 + minor : -1.0;
}

}  // namespace

int CTavrelView::SortColumn(const CDeviceListBox* list) const {
  return (list == m_lstSupported ? upperSort_ : lowerSort_).column;
}

void CTavrelView::SortList(CDeviceListBox* list, int column, bool ascending) {
  Sorting& sorting = list == m_lstSupported ? upperSort_ : lowerSort_;
  sorting.column = column;
  sorting.ascending = ascending;
  // Repainted for the heading's sort triangle.
  ApplySort(list);
  update();
}

void CTavrelView::ApplySort(CDeviceListBox* list) {
  const Sorting& sorting = list == m_lstSupported ? upperSort_ : lowerSort_;
  // Column -1 means scan order, and fewer than two rows has nothing to order; either way the rows
  // stay as added.
  if (sorting.column < 0 || list->count() < 2) return;
  struct Row {
    QListWidgetItem* item;
    bool selected;
    QString text;   // the column's text
    double number;  // versions and states as numbers; positions by scan order
  };
  std::vector<Row> rows;
  // The current item is noted before the rows are taken out, and restored at the end without
  // touching the selection.
  QListWidgetItem* current = list->currentItem();
  while (list->count() > 0) {
    // Read before takeItem removes the item from the list.
    const bool selected = list->item(0)->isSelected();
    QListWidgetItem* item = list->takeItem(0);
    Row row{item, selected, {}, 0};
    const QStringList cells = item->text().split(QLatin1Char('\t'));
    const int c = sorting.column;
    // Column 2 sorts by the number stored in UserRole, 4 and 5 by VersionKey, 6 by state kind with
    // stateless rows at 99; any other column compares its tab-separated cell text.
    if (c == 2) row.number = item->data(Qt::UserRole).toInt();  // the array is in position order
    else if (c == 4 || c == 5) row.number = VersionKey(cells.value(c));
    else if (c == 6) row.number = item->data(CDeviceListBox::kStateKindRole).isValid()
                                      ? item->data(CDeviceListBox::kStateKindRole).toInt()
                                      : 99;
    else row.text = cells.value(c);
    rows.push_back(row);
  }
  const bool ascending = sorting.ascending;
  std::stable_sort(rows.begin(), rows.end(), [ascending](const Row& a, const Row& b) {
    // Text decides first; numeric columns leave the text empty so the number decides, and text
    // columns leave the number 0.
    const int order = a.text != b.text ? QString::localeAwareCompare(a.text, b.text)
                      : a.number < b.number ? -1
                      : a.number > b.number ? 1
                                            : 0;
    // Descending flips the comparison rather than reversing the result, so with stable_sort equal
    // rows stay in scan order both ways.
    return ascending ? order < 0 : order > 0;
  });
  for (const Row& row : rows) list->addItem(row.item);
  // Selection is set only after every item is back in the list.
  for (const Row& row : rows) row.item->setSelected(row.selected);
  if (current != nullptr) list->setCurrentItem(current, QItemSelectionModel::NoUpdate);
}

void CTavrelView::mousePressEvent(QMouseEvent* event) {
  pressAt_ = event->position().toPoint();
  // Only a left press near a column edge starts a drag; any other press records -1.
  dragEdge_ = event->button() == Qt::LeftButton ? HeadingEdgeAt(pressAt_) : -1;
  dragX_ = pressAt_.x();
  dragged_ = false;
  QWidget::mousePressEvent(event);
}

void CTavrelView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (dragEdge_ >= 0 && (event->buttons() & Qt::LeftButton)) {
    // dx counts from the last move event, so each event adds only its own step before dragX_
    // catches up.
    MoveColumnEdge(dragEdge_, at.x() - dragX_);
    dragX_ = at.x();
    dragged_ = true;
    return;
  }
  if (HeadingEdgeAt(at) >= 0)
    setCursor(Qt::SplitHCursor);
  else
    unsetCursor();
  QWidget::mouseMoveEvent(event);
}

void CTavrelView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // A click is a left release that started off any edge, never dragged and ended within the
  // platform's drag distance of the press.
  const bool click = event->button() == Qt::LeftButton && dragEdge_ < 0 && !dragged_ &&
                     (at - pressAt_).manhattanLength() < QApplication::startDragDistance();
  dragEdge_ = -1;
  dragged_ = false;
  if (click) {
    if (CDeviceListBox* list = ListUnderHeading(at)) {
      const int column = HeadingColumnAt(at);
      const Sorting& sorting = list == m_lstSupported ? upperSort_ : lowerSort_;
      // Clicking the sorted column again flips its direction; another column starts ascending.
      SortList(list, column, sorting.column == column ? !sorting.ascending : true);
    }
  }
  QWidget::mouseReleaseEvent(event);
}

void CTavrelView::changeEvent(QEvent* event) {
  // A disabled view (a command runs) shows the window's wait cursor.
  if (event->type() == QEvent::EnabledChange && !isEnabled()) unsetCursor();
  QWidget::changeEvent(event);
}

void CTavrelView::RecordFocus(CDeviceListBox* list) {
  m_pFocusList = list;
}

void CTavrelView::RestoreFocus() {
  // With no list recorded yet, the upper list takes the focus.
  CDeviceListBox* target = m_pFocusList ? m_pFocusList : m_lstSupported;
  RecordFocus(target);
  target->setFocus(Qt::OtherFocusReason);
}

void CTavrelView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Focus given to the view itself is handed on to a list.
  RestoreFocus();
}

bool CTavrelView::focusNextPrevChild(bool) {
  // Tab goes from the lower list to the upper one, from anywhere else to the
  // lower one.
  CDeviceListBox* target =
      m_lstUnsupported->hasFocus() ? m_lstSupported : m_lstUnsupported;
  target->setFocus(Qt::TabFocusReason);
  RecordFocus(target);
  return true;
}

}  // namespace tavrel
