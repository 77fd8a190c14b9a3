/*
 * Builds a column of labels and two buttons that describe one module, and refills them from a
 * ModuleSummary each time ShowModule is called. The pane keeps its own copy of the summary it
 * shows, and both buttons' click handlers read that copy to emit their signals with its device
 * index or position. Long paths get zero-width break points so that wrapped labels can break
 * inside them, and the read-back accessors take those out again. The action button's text is cut
 * to fit each time the button is resized, and the pane's minimum height follows what its wrapped
 * texts need at its current width.
 */
#include "ui/ModuleDetailsPane.h"

#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ModuleStateLook.h"
#include "ui/QtText.h"

namespace tavrel {

namespace {

// Pairs each value label's object name, by which ShowModule and Field find it, with the words
// shown before it; the array's order is the form's row order.
struct FieldName {
  const char* objectName;
  const char* label;
};
constexpr FieldName kFields[] = {
    {"product", "Product"},          {"modelCode", "Model code"},
    {"serial", "Serial number"},     {"firmware", "Firmware"},
    {"waiting", "Image waiting"},    {"debugger", "Debugger version"},
    {"imageBase", "Image base"},     {"optionWord", "Option word"},
    {"lastArchive", "Last archive"}, {"keptImage", "Kept image"},
};

// An empty text shows as a dash, so a field never looks blank.
QString OrDash(const std::string& text) { return text.empty() ? QStringLiteral("—") : ToQt(text); }

// A path may break after each "/" and "-" in a narrow pane (a zero-width
// space there); the words the user reads are the same.
constexpr QChar kBreak(0x200B);
// Walks from the end so that each insert at i + 1 leaves the characters still to visit where they
// were; "a/b" becomes a, /, the break, b.
QString Breakable(QString text) {
  for (int i = text.size() - 1; i >= 0; --i)
    if (text[i] == QLatin1Char('/') || text[i] == QLatin1Char('-')) text.insert(i + 1, kBreak);
  return text;
}
// Removes every break that Breakable put in, so the texts read back compare equal to the plain
// words.
QString Unbroken(QString text) { return text.remove(kBreak); }

// One line per record: time, two spaces, command, colon, result, and the note after a dash only
// when there is one.
QString RecentLine(const HistoryRecord& r) {
  QString line = ToQt(r.time + "  " + r.command + ": " + r.result);
  if (!r.note.empty()) line += QStringLiteral(" — ") + ToQt(r.note);
  return line;
}

}  // namespace

ModuleDetailsPane::ModuleDetailsPane(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("detailsPane"));
  setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(this);

  auto* head = new QHBoxLayout;
  sign_ = new QLabel(this);
  title_ = new QLabel(this);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  title_->setWordWrap(true);
  head->addWidget(sign_);
  head->addWidget(title_, 1);
  column->addLayout(head);

  state_ = new QLabel(this);
  state_->setObjectName(QStringLiteral("state"));
  state_->setFont(bold);
  detail_ = new QLabel(this);
  detail_->setObjectName(QStringLiteral("detail"));
  detail_->setWordWrap(true);
  detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(state_);
  column->addWidget(detail_);

  action_ = new QPushButton(this);
  action_->setObjectName(QStringLiteral("nextAction"));
  // The pane may be narrow: a long file name is cut on the button, whole in
  // its tooltip and in the Kept image field.
  action_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  // The pane watches its own button's resizes, because the cut text depends on the button's width.
  action_->installEventFilter(this);
  column->addWidget(action_);
  connect(action_, &QPushButton::clicked, this, [this] {
    // Sends the action of the summary the pane holds, as an int, so a click after
    // ShowModule(nullptr) sends nothing.
    if (shown_) emit ActionRequested(shown_->deviceIndex, static_cast<int>(shown_->state.action));
  });

  fields_ = new QWidget(this);
  auto* form = new QFormLayout(fields_);
  form->setContentsMargins(0, 0, 0, 0);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->setRowWrapPolicy(QFormLayout::WrapLongRows);  // a narrow pane: values under their labels
  // Each value label takes its object name from kFields, and that name is what the set helper and
  // Field look it up by.
  for (const FieldName& f : kFields) {
    auto* value = new QLabel(fields_);
    value->setObjectName(QString::fromLatin1(f.objectName));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setWordWrap(true);
    form->addRow(QString::fromLatin1(f.label) + QLatin1Char(':'), value);
  }
  column->addWidget(fields_);

  auto* recentTitle = new QLabel(QStringLiteral("Last history entries:"), this);
  column->addWidget(recentTitle);
  recent_ = new QLabel(this);
  recent_->setObjectName(QStringLiteral("recent"));
  recent_->setWordWrap(true);
  recent_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(recent_);
  history_ = new QPushButton(QStringLiteral("Show its whole history"), this);
  history_->setObjectName(QStringLiteral("moduleHistory"));
  history_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  column->addWidget(history_);
  connect(history_, &QPushButton::clicked, this, [this] {
    if (shown_) emit HistoryRequested(ToQt(shown_->position));
  });
  column->addStretch(1);
  // Starts in the empty state, with the fields and both buttons hidden.
  ShowModule(nullptr);
}

// Only the Restore and LoadNewer texts carry something after the verb; Restore shows the file name
// alone. NextAction::None gives an empty text, which hides the button in ShowModule.
QString ModuleDetailsPane::ActionText(const ModuleSummary& s) {
  switch (s.state.action) {
    case NextAction::Restore:
      return QStringLiteral("Restore from %1").arg(QFileInfo(ToQt(s.state.restoreFrom)).fileName());
    case NextAction::LoadNewer:
      return s.state.kind == ModuleStateKind::NewerImage
                 ? QStringLiteral("Load the newer image (%1)").arg(ToQt(s.imageVersion))
                 : QStringLiteral("Load its image %1 again").arg(ToQt(s.imageVersion));
    case NextAction::AskChecksum: return QStringLiteral("Ask the checksum");
    case NextAction::None: break;
  }
  return {};
}

void ModuleDetailsPane::ShowModule(const ModuleSummary* summary) {
  // Clearing the held copy first means neither button's handler can act on a module that is no
  // longer shown.
  if (summary == nullptr) {
    shown_.reset();
    title_->setText(QStringLiteral("No module in hand"));
    sign_->clear();
    state_->clear();
    detail_->setText(QStringLiteral("Click a module in a list or in the rack to see its state "
                                    "and what to do next."));
    fields_->hide();
    recent_->clear();
    action_->hide();
    history_->hide();
    FitHeight();
    return;
  }
  // Copies the summary, so the caller's may change or go away while the pane shows it.
  shown_ = *summary;
  const ModuleSummary& s = *shown_;
  title_->setText(ToQt(s.where) + (s.product.empty() ? QString() : QStringLiteral("  ") + ToQt(s.product)));
  // The sign is drawn at the font's line height so that it matches the title beside it.
  sign_->setPixmap(StateIcon(s.state.kind, fontMetrics().height()).pixmap(fontMetrics().height()));
  state_->setText(ToQt(s.state.words));
  detail_->setText(Breakable(ToQt(s.state.detail)));
  // A name that matches no label among the fields is passed over.
  const auto set = [this](const char* name, const QString& text) {
    if (auto* label = fields_->findChild<QLabel*>(QString::fromLatin1(name))) label->setText(text);
  };
  set("product", OrDash(s.product));
  set("modelCode", QString::number(s.modelCode));
  set("serial", OrDash(s.serial));
  set("firmware", OrDash(s.version));
  set("waiting", OrDash(s.imageVersion));
  set("debugger", OrDash(s.debuggerVersion));
  set("imageBase", OrDash(s.imageBase));
  // Reading it would mean asking the module; the serial & options dialog shows it.
  set("optionWord", QStringLiteral("not read"));
  if (auto* option = fields_->findChild<QLabel*>(QStringLiteral("optionWord")))
    option->setToolTip(QStringLiteral("Reading it would mean asking the module; the Change serial "
                                      "& options dialog shows it."));
  set("lastArchive", Breakable(OrDash(s.lastArchive)));
  set("keptImage", Breakable(OrDash(s.keptImage)));
  fields_->show();
  QStringList lines;
  // Lists the records the summary carries, in the given order; with none at all the label shows
  // "none".
  for (const HistoryRecord& r : s.lastRecords) lines << RecentLine(r);
  recent_->setText(lines.isEmpty() ? QStringLiteral("none")
                                   : Breakable(lines.join(QLatin1Char('\n'))));
  actionText_ = ActionText(s);
  // For a Restore the tooltip holds the whole path, while the button shows only the file name.
  action_->setToolTip(s.state.action == NextAction::Restore ? ToQt(s.state.restoreFrom)
                                                            : actionText_);
  action_->setVisible(!actionText_.isEmpty());
  FitActionText();
  history_->show();
  FitHeight();
}

QString ModuleDetailsPane::Field(const QString& name) const {
  // name is a label's object name from kFields, such as "keptImage", not the words shown before
  // it; an unknown name gives an empty string.
  const auto* label = fields_->findChild<QLabel*>(name);
  return label ? Unbroken(label->text()) : QString();
}

QString ModuleDetailsPane::StateText() const { return state_->text(); }
QString ModuleDetailsPane::RecentHistory() const { return Unbroken(recent_->text()); }

void ModuleDetailsPane::FitActionText() {
  const QFontMetrics& fm = action_->fontMetrics();
  // Four average character widths are kept back from the button's width: a button 200 px wide with
  // 7 px characters leaves 172.
  const int room = action_->width() - 4 * fm.averageCharWidth();
  // A button with no room yet, or a text that fits, gets the whole text.
  if (room <= 0 || fm.horizontalAdvance(actionText_) <= room) {
    action_->setText(actionText_);
    return;
  }
  // The verb stays whole ("Restore from "); what is cut is the middle of the
  // name after it, whose whole text is in the tooltip.
  const qsizetype split = actionText_.lastIndexOf(QLatin1Char(' ')) + 1;
  const QString verb = actionText_.left(split);
  const int nameRoom = room - fm.horizontalAdvance(verb);
  // When even the verb does not fit, the whole text is cut at its right end instead.
  action_->setText(nameRoom > 0 ? verb + fm.elidedText(actionText_.mid(split), Qt::ElideMiddle, nameRoom)
                                : fm.elidedText(actionText_, Qt::ElideRight, room));
}

void ModuleDetailsPane::FitHeight() {
  // heightForWidth gives -1 for a layout with no height-for-width, and the check skips that; the
  // minimum is set only when it changes.
  const int needed = layout()->heightForWidth(width());
  if (needed > 0 && needed != minimumHeight()) setMinimumHeight(needed);
}

void ModuleDetailsPane::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // A new width rewraps the labels, so the height is fitted again after the base class has handled
  // the resize.
  FitHeight();
}

bool ModuleDetailsPane::eventFilter(QObject* watched, QEvent* event) {
  // The event is passed on either way; the filter only watches.
  if (watched == action_ && event->type() == QEvent::Resize) FitActionText();
  return QFrame::eventFilter(watched, event);
}

}  // namespace tavrel
