// Which Qt events are the user's input, for the filters that hold input back
// from the main window while the core works.
#pragma once

#include <QEvent>

class QObject;
class QWidget;

namespace tavrel {

// Mouse, wheel, touch, tablet, context menus, drag and drop, gestures.
bool IsPointerInput(QEvent::Type type);
// Key presses and releases and the shortcut check before them.
bool IsKeyInput(QEvent::Type type);
// Whether the event's receiver is the main window or lies inside it.
bool BelongsToWindow(const QObject* receiver, const QWidget* window);

}  // namespace tavrel
