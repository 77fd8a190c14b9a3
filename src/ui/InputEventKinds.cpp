/*
 * Sorts Qt event types into pointer input and key input, and tells whether a receiver lies in a
 * given top-level window, so that input filters can decide what to swallow.
 */
#include "ui/InputEventKinds.h"

#include <QWidget>
#include <QWindow>

namespace tavrel {

bool IsPointerInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    // Events on the window frame count too, so a click on the title bar is caught like one inside.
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
    // Context menu requests count as pointer input even when they come from the keyboard.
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

bool BelongsToWindow(const QObject* receiver, const QWidget* window) {
  if (window == nullptr) return false;
  // A widget belongs when its top-level window is the given one, so every child of the main window
  // counts.
  if (auto* widget = qobject_cast<const QWidget*>(receiver)) return widget->window() == window;
  // A QWindow receiver belongs only when it is the window's native handle; any other object never
  // does.
  if (auto* handle = qobject_cast<const QWindow*>(receiver)) return handle == window->windowHandle();
  return false;
}

}  // namespace tavrel
