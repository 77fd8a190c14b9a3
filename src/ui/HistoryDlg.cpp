#include "ui/HistoryDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include "history/HistoryLog.h"
#include "ui/QtText.h"

namespace tavrel {

namespace {

QString OrDash(const std::string& text) { return text.empty() ? QStringLiteral("-") : ToQt(text); }

QString MessagesText(const std::vector<unsigned>& codes) {
  QStringList texts;
  for (unsigned code : codes) texts << QString::number(code);
  return texts.isEmpty() ? QStringLiteral("-") : texts.join(QLatin1Char(','));
}

QList<QStandardItem*> RowOf(const HistoryRecord& r) {
  QString serial = OrDash(r.serialNumber);
  if (!r.serialNumberAfter.empty() && r.serialNumberAfter != r.serialNumber)
    serial += QStringLiteral(" -> ") + ToQt(r.serialNumberAfter);
  const QString cells[] = {
      ToQt(r.time),
      ToQt(r.command),
      ToQt(r.position),
      OrDash(r.product),
      serial,
      OrDash(r.versionBefore),
      OrDash(r.versionAfter),
      ToQt(r.result),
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
  if (r.file && r.file->sha256) row[10]->setToolTip(QStringLiteral("SHA-256 ") + ToQt(*r.file->sha256));
  if (r.archive && r.archive->sha256)
    row[11]->setToolTip(QStringLiteral("SHA-256 ") + ToQt(*r.archive->sha256));
  return row;
}

}  // namespace

HistoryDlg::HistoryDlg(QWidget* parent, std::string path)
    : QDialog(parent), path_(std::move(path)) {
  setWindowTitle(QStringLiteral("Tavrel - History"));
  setModal(false);

  model_ = new QStandardItemModel(0, 14, this);
  model_->setHorizontalHeaderLabels(
      {QStringLiteral("Time"), QStringLiteral("Command"), QStringLiteral("Position"),
       QStringLiteral("Product"), QStringLiteral("Serial"), QStringLiteral("Before"),
       QStringLiteral("After"), QStringLiteral("Result"), QStringLiteral("Messages"),
       QStringLiteral("Verify"), QStringLiteral("File"), QStringLiteral("Archive"),
       QStringLiteral("User"), QStringLiteral("Host")});
  proxy_ = new QSortFilterProxyModel(this);
  proxy_->setSourceModel(model_);
  proxy_->setFilterKeyColumn(-1);  // any column
  proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);

  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("historyFilter"));
  filter_->setPlaceholderText(QStringLiteral("Filter"));
  filter_->setClearButtonEnabled(true);
  connect(filter_, &QLineEdit::textChanged, proxy_, &QSortFilterProxyModel::setFilterFixedString);

  table_ = new QTableView(this);
  table_->setObjectName(QStringLiteral("historyTable"));
  table_->setModel(proxy_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(0, Qt::AscendingOrder);  // newest last, as the file has them
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("historyStatus"));
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* refresh = buttons->addButton(QStringLiteral("&Refresh"), QDialogButtonBox::ActionRole);
  connect(refresh, &QPushButton::clicked, this, &HistoryDlg::Reload);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(filter_);
  layout->addWidget(table_, 1);
  layout->addWidget(status_);
  layout->addWidget(buttons);
  resize(900, 400);
  Reload();
}

HistoryDlg::~HistoryDlg() {
  // The reader holds only its own copy of the result; waiting for it is
  // bounded by one read of the file.
  if (reader_) reader_->wait();
}

void HistoryDlg::Reload() {
  if (reader_) {
    reloadWanted_ = true;
    return;
  }
  status_->setText(QStringLiteral("Reading %1 ...").arg(ToQt(path_)));
  auto reading = std::make_shared<HistoryReading>();
  reading_ = reading;
  const std::string path = path_;
  reader_.reset(QThread::create([reading, path] { *reading = ReadHistoryFile(path); }));
  connect(reader_.get(), &QThread::finished, this, &HistoryDlg::OnReadFinished);
  reader_->start();
}

void HistoryDlg::OnReadFinished() {
  if (reader_) reader_->wait();
  reader_.reset();
  if (reading_) ShowReading(*reading_);
  reading_.reset();
  if (reloadWanted_) {
    reloadWanted_ = false;
    Reload();
    return;
  }
  emit Loaded();
}

void HistoryDlg::ShowReading(const HistoryReading& reading) {
  model_->removeRows(0, model_->rowCount());
  for (const HistoryRecord& r : reading.records) model_->appendRow(RowOf(r));
  table_->resizeColumnsToContents();

  QString text;
  if (!reading.error.empty()) text = ToQt(path_) + QStringLiteral(": ") + ToQt(reading.error);
  else if (reading.missing) text = ToQt(path_) + QStringLiteral(": no history yet");
  else text = QStringLiteral("%1: %2 records").arg(ToQt(path_)).arg(reading.records.size());
  if (!reading.badLines.empty())
    text += QStringLiteral("; %1 line(s) skipped: not a record").arg(reading.badLines.size());
  status_->setText(text);
}

}  // namespace tavrel
