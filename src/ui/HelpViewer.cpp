#include "ui/HelpViewer.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/Folders.h"
#include "platform/PathLookup.h"
#include "report/HelpTopics.h"
#include "ui/HelpSearchDlg.h"
#include "ui/QtText.h"

namespace tavrel {

std::string HelpFilePath() {
  if (!g_szHelpPath.empty()) return g_szHelpPath;
  return JoinPath(FromQt(QDir::currentPath()), "tavrel.hlp");
}

HelpViewer::HelpViewer(std::string path) : QWidget(nullptr), path_(std::move(path)) {
  setWindowTitle(QStringLiteral("Tavrel Help"));
  // Closing the main window ends the program even while help is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
  auto* search = new QPushButton(QStringLiteral("&Search..."), this);
  auto* back = new QPushButton(QStringLiteral("&Back"), this);
  buttons->addWidget(contents);
  buttons->addWidget(search);
  buttons->addWidget(back);
  buttons->addStretch(1);
  browser_ = new QTextBrowser(this);
  browser_->setOpenLinks(false);
  browser_->document()->setDefaultStyleSheet(
      QStringLiteral("h1 { font-size: x-large; } h2 { font-size: large; }"));
  layout->addLayout(buttons);
  layout->addWidget(browser_, 1);
  resize(560, 460);

  connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(kHelpTopicContents); });
  connect(search, &QPushButton::clicked, this, &HelpViewer::ShowSearch);
  connect(back, &QPushButton::clicked, this, &HelpViewer::Back);
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::OnLink);
}

bool HelpViewer::Reload() { return file_.Load(path_); }

void HelpViewer::ShowTopic(int number) {
  if (current_ != 0 && current_ != number && isVisible()) history_.push_back(current_);
  current_ = number;
  Render();
  Present();
}

void HelpViewer::Back() {
  if (history_.empty()) return;
  current_ = history_.back();
  history_.pop_back();
  Render();
}

void HelpViewer::Render() {
  const int number = current_;
  if (!Reload()) {
    browser_->setHtml(QStringLiteral("<p>The help file <b>%1</b> cannot be read.</p>")
                          .arg(ToQt(path_).toHtmlEscaped()));
  } else if (const HelpTopicText* topic = file_.Find(number)) {
    browser_->setHtml(ToQt(topic->html));
  } else {
    browser_->setHtml(
        QStringLiteral("<p>The help file has no topic %1.</p>").arg(number));
  }
}

void HelpViewer::ShowSearch() {
  Reload();
  Present();
  HelpSearchDlg search(this, file_);
  if (search.exec() == QDialog::Accepted && search.ChosenTopic() != 0)
    ShowTopic(search.ChosenTopic());
}

void HelpViewer::Present() {
  // Opened from a modal dialog the viewer must take input without taking
  // it from that dialog: as the dialog's transient window it is let through
  // the dialog's modality, and the dialog stays usable beside it.
  QWidget* modal = QApplication::activeModalWidget();
  QWindow* owner = (modal != nullptr && modal != this && !isAncestorOf(modal))
                       ? modal->windowHandle()
                       : nullptr;
  if (windowHandle() == nullptr) create();
  if (owner != nullptr && windowHandle()->transientParent() != owner) {
    hide();
    windowHandle()->setTransientParent(owner);
  }
  show();
  raise();
  activateWindow();
  // The text takes the keys, so Page Up and Page Down scroll it at once.
  browser_->setFocus(Qt::OtherFocusReason);
}

void HelpViewer::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void HelpViewer::OnLink(const QUrl& url) {
  bool ok = false;
  const int number = url.fragment().toInt(&ok);
  if (ok) ShowTopic(number);
}

}  // namespace tavrel
