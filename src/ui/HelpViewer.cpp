#include "ui/HelpViewer.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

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
  if (!isVisible()) PlaceOnScreen(owner);
  show();
  raise();
  activateWindow();
  // The text takes the keys, so Page Up and Page Down scroll it at once.
  browser_->setFocus(Qt::OtherFocusReason);
}

void HelpViewer::PlaceOnScreen(const QWindow* owner) {
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // The window manager's frame, as far as it is known yet; before the first
  // showing a title bar's worth is kept free.
  QMargins frame = windowHandle()->frameMargins();
  if (frame.isNull()) {
    const int bar = 2 * fontMetrics().height();
    frame = QMargins(bar / 4, bar, bar / 4, bar / 4);
  }
  resize(size().boundedTo(area.size().shrunkBy(frame)));
  QRect outer = QRect(QPoint(0, 0), size()).marginsAdded(frame);
  outer.moveCenter(owner != nullptr ? owner->frameGeometry().center() : area.center());
  outer.moveLeft(std::clamp(outer.left(), area.left(), area.right() + 1 - outer.width()));
  outer.moveTop(std::clamp(outer.top(), area.top(), area.bottom() + 1 - outer.height()));
  move(outer.topLeft());  // a window's position is that of its frame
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
