/*
 * Runs one pass of the event loop with a temporary application-wide filter. The filter swallows
 * pointer input, shortcuts, close requests and key input for the main window, and lets all other
 * events through. It exists only while PumpKeyboardEvents runs.
 */
#include "ui/KeyboardPump.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "ui/InputEventKinds.h"

namespace tavrel {

namespace {

class KeyboardOnlyFilter : public QObject {
 public:
  explicit KeyboardOnlyFilter(QWidget* mainWindow) : mainWindow_(mainWindow) {}

  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Returning true drops the event before any receiver sees it.
    if (IsPointerInput(type) || type == QEvent::Shortcut) return true;
    if (type == QEvent::Close) {
      // ignore() also refuses the close, so the window stays open.
      event->ignore();
      return true;
    }
    if (IsKeyInput(type) && BelongsToMainWindow(receiver)) return true;
    return false;
  }

 private:
  bool BelongsToMainWindow(QObject* receiver) const {
    return BelongsToWindow(receiver, mainWindow_);
  }

  // A QPointer reads as null once the main window is destroyed, and BelongsToWindow then returns
  // false.
  QPointer<QWidget> mainWindow_;
};

}  // namespace

void PumpKeyboardEvents(QWidget* mainWindow) {
  if (QCoreApplication::instance() == nullptr) return;
  KeyboardOnlyFilter filter(mainWindow);
  // Installed on the application object, the filter sees the events of every object.
  QCoreApplication::instance()->installEventFilter(&filter);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Removed before returning, since the filter lives on this stack frame.
  QCoreApplication::instance()->removeEventFilter(&filter);
}

}  // namespace tavrel
