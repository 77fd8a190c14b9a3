/*
 * Filters events across the whole application for as long as the object lives: the constructor
 * installs it on the application and the destructor removes it. Pointer, key, shortcut and close
 * events bound for the main window are swallowed, and every other event passes on.
 */
#include "ui/MainWindowInputBlock.h"

#include <QCoreApplication>
#include <utility>

#include "ui/InputEventKinds.h"

namespace tavrel {

ScopedMainWindowInputBlock::ScopedMainWindowInputBlock(QWidget* mainWindow,
                                                       std::function<void()> closeRefused)
    : mainWindow_(mainWindow), closeRefused_(std::move(closeRefused)) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

ScopedMainWindowInputBlock::~ScopedMainWindowInputBlock() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool ScopedMainWindowInputBlock::eventFilter(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool input = IsPointerInput(type) || IsKeyInput(type) || type == QEvent::Shortcut ||
                     type == QEvent::Close;
  // Any other event, or an event for another window, goes on to its receiver.
  if (!input || !BelongsToWindow(receiver, mainWindow_)) return false;
  if (type == QEvent::Close) {
    // Ignoring the close keeps the window open, and returning true keeps the event from the
    // window.
    event->ignore();
    if (closeRefused_) closeRefused_();
  }
  // Taken as the widget's own key, so that no shortcut of the window fires.
  if (type == QEvent::ShortcutOverride) event->accept();
  return true;
}

}  // namespace tavrel
