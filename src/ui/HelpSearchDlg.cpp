/*
 * A modal finder over a HelpFile that it only reads. Each change of the typed words refills the
 * list from HelpFile::Search. Display or a double click stores the picked topic's number and
 * accepts. The caller reads ChosenTopic after exec; it stays 0 when the dialog is cancelled.
 */
#include "ui/HelpSearchDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/QtText.h"

namespace tavrel {

HelpSearchDlg::HelpSearchDlg(QWidget* parent, const HelpFile& file)
    : QDialog(parent), file_(file) {
  setWindowTitle(QStringLiteral("Tavrel Help - Search"));
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(QStringLiteral("&Type the words you are looking for:"), this);
  words_ = new QLineEdit(this);
  // The & in the labels gives Alt shortcuts, and the buddies send them to the edit and the list.
  prompt->setBuddy(words_);
  auto* listLabel = new QLabel(QStringLiteral("&Click a topic, then click Display:"), this);
  list_ = new QListWidget(this);
  listLabel->setBuddy(list_);
  auto* buttons = new QDialogButtonBox(this);
  display_ = buttons->addButton(QStringLiteral("&Display"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  layout->addWidget(prompt);
  layout->addWidget(words_);
  layout->addWidget(listLabel);
  layout->addWidget(list_, 1);
  layout->addWidget(buttons);
  resize(360, 320);

  connect(words_, &QLineEdit::textChanged, this, &HelpSearchDlg::Refill);
  connect(list_, &QListWidget::itemDoubleClicked, this, &HelpSearchDlg::Display);
  connect(list_, &QListWidget::currentRowChanged, this,
          [this](int row) { display_->setEnabled(row >= 0); });
  connect(buttons, &QDialogButtonBox::accepted, this, &HelpSearchDlg::Display);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // With the box still empty, this lists every topic.
  Refill();
}

void HelpSearchDlg::Refill() {
  // Clearing drops the current row, so Display stays disabled until a row is current again.
  list_->clear();
  for (const HelpTopicText* topic : file_.Search(FromQt(words_->text()))) {
    auto* item = new QListWidgetItem(ToQt(topic->title), list_);
    // The number, not the title, identifies the topic for Display.
    item->setData(Qt::UserRole, topic->number);
  }
  if (list_->count() > 0) list_->setCurrentRow(0);
  display_->setEnabled(list_->currentRow() >= 0);
}

void HelpSearchDlg::Display() {
  const QListWidgetItem* item = list_->currentItem();
  if (item == nullptr) return;
  chosen_ = item->data(Qt::UserRole).toInt();
  accept();
}

}  // namespace tavrel
