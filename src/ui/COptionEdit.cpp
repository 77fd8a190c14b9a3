#include "ui/COptionEdit.h"

#include <QKeyEvent>

namespace tavrel {

COptionEdit::COptionEdit(QWidget* parent) : QLineEdit(parent) {
  setObjectName(QString::number(ID));
}

bool COptionEdit::event(QEvent* event) {
  // Taken here, before the focus chain sees Tab.
  if (event->type() == QEvent::KeyPress && mover_) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    // Tab past the last description (Shift+Tab before the first) goes on
    // to the dialog's buttons, so the keyboard alone reaches OK and Cancel.
    auto tab = [this](int direction) {
      if (!mover_(direction) && leaver_) leaver_(direction);
      return true;
    };
    switch (key->key()) {
      case Qt::Key_Down: mover_(+1); return true;
      case Qt::Key_Up: mover_(-1); return true;
      case Qt::Key_Tab: return tab(shift ? -1 : +1);
      case Qt::Key_Backtab: return tab(-1);
      case Qt::Key_PageDown:
        if (pager_) pager_(+1);
        return true;
      case Qt::Key_PageUp:
        if (pager_) pager_(-1);
        return true;
      default: break;
    }
  }
  return QLineEdit::event(event);
}

}  // namespace tavrel
