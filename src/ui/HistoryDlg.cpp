/*
 * Shows the history file's records in a table fed through two filters. model_ holds one row for
 * each record, byModule_ keeps the rows whose Position equals the chosen module, and proxy_ keeps
 * those holding the typed text in any column. Reload reads the file on a QThread into a shared
 * HistoryReading. When the thread ends, OnReadFinished fills the table, the module choice and the
 * status line. It then either starts a read asked for meanwhile or emits Loaded. The chosen module
 * survives reloads in wantedModule_.
 */
#include "ui/HistoryDlg.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <QAction>

#include "history/HistoryLog.h"
#include "port/UiPort.h"
#include "report/StringTable.h"
#include "ui/QtText.h"

namespace tavrel {

namespace {

QString OrDash(const std::string& text) { return text.empty() ? QStringLiteral("-") : ToQt(text); }

// "177: The follow status message ..." for each message, on one line.
QString MessagesText(const std::vector<unsigned>& codes) {
  QStringList texts;
  for (unsigned code : codes) {
    // simplified() folds line breaks and runs of spaces, so each message stays on one line; a code
    // without text shows as the bare number, e.g. "177", and no codes at all as "-".
    QString text = ToQt(LoadString(code)).simplified();
    texts << (text.isEmpty() ? QString::number(code) : QStringLiteral("%1: %2").arg(code).arg(text));
  }
  return texts.isEmpty() ? QStringLiteral("-") : texts.join(QStringLiteral("; "));
}

// Light enough for black text; darker than a plain row, so it reads in grey.
QColor ResultTint(const std::string& result) {
  if (result == "failed" || result == "interrupted") return QColor(246, 190, 190);
  if (result == "writing") return QColor(250, 214, 160);
  // An invalid colour, which RowOf takes as no tint.
  return {};
}

// The Position column, which byModule_ filters on; it must match the header order.
constexpr int kPositionColumn = 2;

QList<QStandardItem*> RowOf(const HistoryRecord& r) {
  QString serial = OrDash(r.serialNumber);
  // A changed serial shows both values, e.g. "123 -> 124"; with an empty earlier serial it shows
  // "- -> 124".
  if (!r.serialNumberAfter.empty() && r.serialNumberAfter != r.serialNumber)
    serial += QStringLiteral(" -> ") + ToQt(r.serialNumberAfter);
  // The cells follow the header order set in the constructor; the tooltip indices below (8 Note, 9
  // Messages, 11 File, 12 Archive) depend on it.
  const QString cells[] = {
      ToQt(r.time),
      ToQt(r.command),
      ToQt(r.position),
      OrDash(r.product),
      serial,
      OrDash(r.versionBefore),
      OrDash(r.versionAfter),
      ToQt(r.result),
      OrDash(r.note),
      MessagesText(r.messages),
      r.verify ? (r.verify->ok ? QStringLiteral("ok") : QStringLiteral("failed"))
               : QStringLiteral("-"),
      r.file ? ToQt(r.file->path) : QStringLiteral("-"),
      r.archive ? ToQt(r.archive->path) : QStringLiteral("-"),
      OrDash(r.user),
      OrDash(r.host),
  };
  QList<QStandardItem*> row;
  for (const QString& cell : cells) {
    auto* item = new QStandardItem(cell);
    item->setEditable(false);
    row << item;
  }
  if (const QColor tint = ResultTint(r.result); tint.isValid())
    for (QStandardItem* item : row) item->setBackground(tint);
  // Note and Messages carry their whole text as a tooltip, since the table cuts long cells to one
  // line.
  row[8]->setToolTip(row[8]->text());
  row[9]->setToolTip(row[9]->text());
  if (r.file && r.file->sha256) row[11]->setToolTip(QStringLiteral("SHA-256 ") + ToQt(*r.file->sha256));
  if (r.archive && r.archive->sha256)
    row[12]->setToolTip(QStringLiteral("SHA-256 ") + ToQt(*r.archive->sha256));
  return row;
}

}  // namespace

HistoryDlg::HistoryDlg(QWidget* parent, std::string path)
    : QDialog(parent), path_(std::move(path)) {
  setWindowTitle(QStringLiteral("Tavrel - History"));
  setModal(false);

  // Fifteen columns, one for each cell that RowOf makes.
  model_ = new QStandardItemModel(0, 15, this);
  model_->setHorizontalHeaderLabels(
      {QStringLiteral("Time"), QStringLiteral("Command"), QStringLiteral("Position"),
       QStringLiteral("Product"), QStringLiteral("Serial"), QStringLiteral("Before"),
       QStringLiteral("After"), QStringLiteral("Result"), QStringLiteral("Note"),
       QStringLiteral("Messages"),
       QStringLiteral("Verify"), QStringLiteral("File"), QStringLiteral("Archive"),
       QStringLiteral("User"), QStringLiteral("Host")});
  byModule_ = new QSortFilterProxyModel(this);
  byModule_->setSourceModel(model_);
  byModule_->setFilterKeyColumn(kPositionColumn);
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSourceModel(byModule_);
  proxy_->setFilterKeyColumn(-1);  // any column
  proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);

  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("historyFilter"));
  filter_->setPlaceholderText(QStringLiteral("Filter"));
  filter_->setClearButtonEnabled(true);
  // A fixed string: the typed text is matched literally, not as a pattern.
  connect(filter_, &QLineEdit::textChanged, proxy_, &QSortFilterProxyModel::setFilterFixedString);
  module_ = new QComboBox(this);
  module_->setObjectName(QStringLiteral("historyModule"));
  module_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Item 0, with empty data, stands for every module; FillModuleChoice keeps it while rebuilding
  // the rest.
  module_->addItem(QStringLiteral("Every module"), QString());
  // A choice made here goes through ShowModule, which also sets the filter; index changes made
  // from code are blocked from coming back here.
  connect(module_, &QComboBox::currentIndexChanged, this,
          [this](int index) { ShowModule(module_->itemData(index).toString()); });

  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("historyTable"));
  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(0, Qt::DescendingOrder);  // newest first
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  // One line a record: long notes and messages are cut, their tooltips whole.
  table_->setWordWrap(false);
  // A row height of one text line plus a small margin.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
  table_->horizontalHeader()->setStretchLastSection(true);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("historyStatus"));
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* refresh = buttons->addButton(QStringLiteral("&Refresh"), QDialogButtonBox::ActionRole);
  connect(refresh, &QPushButton::clicked, this, &HistoryDlg::Reload);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  auto* filters = new QHBoxLayout;
  filters->addWidget(new QLabel(QStringLiteral("Module:"), this));
  filters->addWidget(module_);
  filters->addWidget(filter_, 1);
  layout->addLayout(filters);
  layout->addWidget(table_, 1);
  layout->addWidget(status_);
  layout->addWidget(buttons);
  resize(1000, 420);
  // F1: the history's own topic.
  auto* help = new QAction(this);
  help->setShortcut(QKeySequence(Qt::Key_F1));
  // With WindowShortcut, F1 acts wherever focus lies in this window.
  help->setShortcutContext(Qt::WindowShortcut);
  connect(help, &QAction::triggered, this, [] { Ui().ShowHelpTopic(kHelpTopicHistoryView); });
  addAction(help);
  // The first read starts at once, and the table fills when it ends.
  Reload();
}

// Destroying a QThread that still runs is fatal, so the destructor waits for it first.
HistoryDlg::~HistoryDlg() {
  // The reader holds only its own copy of the result; waiting for it is
  // bounded by one read of the file.
  if (reader_) reader_->wait();
}

void HistoryDlg::Reload() {
  // A running read is not restarted: the request is kept and OnReadFinished starts it when this
  // read ends. At most one reader exists, and several clicks give only one more read.
  if (reader_) {
    reloadWanted_ = true;
    return;
  }
  status_->setText(QStringLiteral("Reading %1 ...").arg(ToQt(path_)));
  // The thread writes only into this shared result, and the dialog reads it after the thread has
  // finished; shared ownership keeps it alive for both.
  auto reading = std::make_shared<HistoryReading>();
  reading_ = reading;
  // A copy of the path, so the thread never touches the dialog's members.
  const std::string path = path_;
  reader_.reset(QThread::create([reading, path] { *reading = ReadHistoryFile(path); }));
  // finished is delivered in this dialog's thread, so the table is filled on the GUI thread.
  connect(reader_.get(), &QThread::finished, this, &HistoryDlg::OnReadFinished);
  reader_->start();
}

void HistoryDlg::OnReadFinished() {
  // The run has ended; waiting makes sure the thread is fully done before reset destroys it.
  if (reader_) reader_->wait();
  reader_.reset();
  if (reading_) ShowReading(*reading_);
  reading_.reset();
  // A Reload asked for during the read starts a new read now, and Loaded waits for that read, so
  // Loaded reports the newest contents.
  if (reloadWanted_) {
    reloadWanted_ = false;
    Reload();
    return;
  }
  emit Loaded();
}

void HistoryDlg::ShowReading(const HistoryReading& reading) {
  // Rows are replaced whole; both proxies follow the model.
  model_->removeRows(0, model_->rowCount());
  for (const HistoryRecord& r : reading.records) model_->appendRow(RowOf(r));
  FillModuleChoice(reading);
  table_->resizeColumnsToContents();
  // The texts may be long: each column no wider than a third of the view.
  for (int c = 0; c < model_->columnCount(); ++c)
    table_->setColumnWidth(c, std::min(table_->columnWidth(c), std::max(120, width() / 3)));
  table_->scrollToTop();

  QString text;
  // An error wins over a missing file, which wins over the count; skipped lines are added to any
  // of the three.
  if (!reading.error.empty()) text = ToQt(path_) + QStringLiteral(": ") + ToQt(reading.error);
  else if (reading.missing) text = ToQt(path_) + QStringLiteral(": no history yet");
  else text = QStringLiteral("%1: %2 records").arg(ToQt(path_)).arg(reading.records.size());
  if (!reading.badLines.empty())
    text += QStringLiteral("; %1 line(s) skipped: not a record").arg(reading.badLines.size());
  status_->setText(text);
}

void HistoryDlg::FillModuleChoice(const HistoryReading& reading) {
  QStringList positions;
  for (const HistoryRecord& r : reading.records)
    if (!positions.contains(ToQt(r.position))) positions << ToQt(r.position);
  positions.sort();
  {
    // Blocked so that removing and adding items does not call ShowModule with a passing index.
    const QSignalBlocker quiet(module_);
    while (module_->count() > 1) module_->removeItem(1);
    for (const QString& p : positions) module_->addItem(p, p);
  }
  // Reapplies the kept module, which may have no records in this read.
  ShowModule(wantedModule_);
}

void HistoryDlg::ShowModule(const QString& position) {
  wantedModule_ = position;
  int index = module_->findData(position);
  if (index < 0 && !position.isEmpty()) {
    // No record of it yet: a choice of its own, which shows none.
    const QSignalBlocker quiet(module_);
    module_->addItem(position, position);
    index = module_->count() - 1;
  }
  // An empty position goes to Every module.
  if (index < 0) index = 0;
  {
    // Blocked so that setting the index does not call ShowModule back.
    const QSignalBlocker quiet(module_);
    module_->setCurrentIndex(index);
  }
  // Anchored and escaped, the position must match the whole cell literally, so "MF/Slot-2" does
  // not take "MF/Slot-20"; an empty expression lets every row through.
  byModule_->setFilterRegularExpression(
      position.isEmpty() ? QRegularExpression()
                         : QRegularExpression(QRegularExpression::anchoredPattern(
                               QRegularExpression::escape(position))));
}

}  // namespace tavrel
