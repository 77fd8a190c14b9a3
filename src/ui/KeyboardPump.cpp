#include "ui/KeyboardPump.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace tavrel {

namespace {

bool IsPointerInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
      return true;
    default:
      return false;
  }
}

bool IsKeyInput(QEvent::Type type) {
  return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
         type == QEvent::ShortcutOverride;
}

class KeyboardOnlyFilter : public QObject {
 public:
  explicit KeyboardOnlyFilter(QWidget* mainWindow) : mainWindow_(mainWindow) {}

  bool eventFilter(QObject* receiver, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (IsPointerInput(type) || type == QEvent::Shortcut) return true;
    if (type == QEvent::Close) {
      event->ignore();
      return true;
    }
    if (IsKeyInput(type) && BelongsToMainWindow(receiver)) return true;
    return false;
  }

 private:
  bool BelongsToMainWindow(QObject* receiver) const {
    if (mainWindow_ == nullptr) return false;
    if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window() == mainWindow_;
    if (auto* window = qobject_cast<QWindow*>(receiver))
      return window == mainWindow_->windowHandle();
    return false;
  }

  QPointer<QWidget> mainWindow_;
};

}  // namespace

void PumpKeyboardEvents(QWidget* mainWindow) {
  if (QCoreApplication::instance() == nullptr) return;
  KeyboardOnlyFilter filter(mainWindow);
  QCoreApplication::instance()->installEventFilter(&filter);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::instance()->removeEventFilter(&filter);
}

}  // namespace tavrel
