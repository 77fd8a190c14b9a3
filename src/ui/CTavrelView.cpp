#include "ui/CTavrelView.h"

#include <QFocusEvent>
#include <QPalette>
#include <algorithm>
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
#include "ui/ProductBitmap.h"

namespace tavrel {

CTavrelView* g_pView = nullptr;
CDeviceListBox* g_pSupportedList = nullptr;
CDeviceListBox* g_pUnsupportedList = nullptr;

CTavrelView::CTavrelView(QWidget* parent, InstrumentListSource source)
    : QWidget(parent), source_(std::move(source)) {
  g_pView = this;
  const QFontMetrics fm(font());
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
    list->SetFocusObserver([this](CDeviceListBox* l) { RecordFocus(l); });
    // The heading above a list scrolls with it.
    connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
  }
  g_pUnsupportedList = m_lstUnsupported;
  g_pSupportedList = m_lstSupported;
  MoveControls();

  // The tab stops are measured once, in the font the lists draw with.
  const QFontMetrics listMetrics(m_lstSupported->font());
  m_nBaseUnitX = DialogUnits(m_lstSupported->font()).BaseX();
  multiFrame_ = source_.multiFrame ? source_.multiFrame() : false;
  const bool multiFrame = multiFrame_;
  m_nTabStops = ComputeTabStops(multiFrame, m_nBaseUnitX, [&](const QString& text) {
    return listMetrics.horizontalAdvance(text);
  });
  const QList<qreal> pixels = TabStopPixels(m_nTabStops, m_nBaseUnitX);
  m_lstUnsupported->SetTabStops(pixels);
  m_lstSupported->SetTabStops(pixels);

  FillLists();
  setMinimumSize(MinimumViewSize());
  bitmap_ = ProductBitmap();
  if (bitmap_.isNull()) {
    // Reported once the window is up, not from inside a paint.
    QMetaObject::invokeMethod(this, [] { ShowError(kErrBitmapNotLoaded); }, Qt::QueuedConnection);
  }
  // The keys act on the list the commands work on from the start.
  m_lstSupported->setFocus(Qt::OtherFocusReason);
  RecordFocus(m_lstSupported);
}

CTavrelView::~CTavrelView() {
  if (g_pView == this) g_pView = nullptr;
  if (g_pSupportedList == m_lstSupported) g_pSupportedList = nullptr;
  if (g_pUnsupportedList == m_lstUnsupported) g_pUnsupportedList = nullptr;
}

void CTavrelView::FillLists() {
  if (source_.lines) AddLines(source_.lines());
}

void CTavrelView::AddLines(const InstrumentLines& lines) {
  for (const ListLine& line : lines.supported) m_lstSupported->AddLine(line.text, line.deviceIndex);
  for (const ListLine& line : lines.unsupported)
    m_lstUnsupported->AddLine(line.text, line.deviceIndex);
  // The rows' height is known once there are rows.
  setMinimumSize(MinimumViewSize());
}

void CTavrelView::ShowLines(const InstrumentLines& lines) {
  EmptyLists();
  AddLines(lines);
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
  const int lastColumn = static_cast<int>(TabStopPixels(m_nTabStops, m_nBaseUnitX).back()) +
                         fm.horizontalAdvance(QStringLiteral("New Rev"));
  const int scrollBar = m_lstSupported->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return 4 * m_nCharWidth + m_lstSupported->TextLeft() + lastColumn + m_nCharWidth + scrollBar +
         2 * m_lstSupported->frameWidth();
}

int CTavrelView::HeightForAllLines() const {
  return HeightForLists(m_lstSupported->HeightForAllLines(), m_lstUnsupported->HeightForAllLines());
}

QSize CTavrelView::MinimumViewSize() const {
  const QFontMetrics fm(m_stcUnsupported->font());
  const int titles = std::max(fm.horizontalAdvance(m_stcSupported->text()),
                              fm.horizontalAdvance(m_stcUnsupported->text()));
  return {titles + 4 * m_nCharWidth, HeightForLists(m_lstSupported->HeightForRows(kLeastRows),
                                                    m_lstUnsupported->HeightForRows(kLeastRows))};
}

int CTavrelView::HeightForLists(int upper, int lower) const {
  // The layout is monotonic in the height: the first that fits is the least.
  for (int h = 0;; h += std::max(1, m_nTextHeight / 2)) {
    const ViewLayout v = ComputeViewLayout(QRect(0, 0, width(), h), m_nTextHeight, m_nCharWidth);
    if ((v.upperList.height() >= upper && v.lowerList.height() >= lower) || h > 20000) return h;
  }
}

QString CTavrelView::HeadingText() const {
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
  MoveControls();
}

void CTavrelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), BackgroundColour());

  const ViewLayout layout = CurrentLayout();
  QTextOption heading(Qt::AlignLeft | Qt::AlignVCenter);
  heading.setWrapMode(QTextOption::NoWrap);
  heading.setTabArray(TabStopPixels(m_nTabStops, m_nBaseUnitX));
  // In the enabled colour even while a command has the window disabled.
  painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
  painter.setFont(m_lstSupported->font());
  const QString text = HeadingText();
  // Lined up with the text inside the list below, scrolled as far as it is,
  // and cut where the list's text is cut.
  const std::pair<QRect, const CDeviceListBox*> headings[] = {
      {layout.firstHeading, m_lstSupported}, {layout.secondHeading, m_lstUnsupported}};
  for (const auto& [line, list] : headings) {
    const int scrolled = list->horizontalScrollBar()->value();
    painter.save();
    painter.setClipRect(QRect(line.left() + list->frameWidth(), line.top(),
                              list->viewport()->width(), line.height()));
    painter.drawText(QRectF(line.adjusted(list->TextLeft() - scrolled, 0, scrolled, 0)), text,
                     heading);
    painter.restore();
  }

  if (!bitmap_.isNull()) painter.drawPixmap(0, 0, bitmap_);
}

void CTavrelView::RecordFocus(CDeviceListBox* list) {
  m_pFocusList = list;
}

void CTavrelView::RestoreFocus() {
  CDeviceListBox* target = m_pFocusList ? m_pFocusList : m_lstSupported;
  RecordFocus(target);
  target->setFocus(Qt::OtherFocusReason);
}

void CTavrelView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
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
