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
    switch (key->key()) {
      case Qt::Key_Down: mover_(+1); return true;
      case Qt::Key_Up: mover_(-1); return true;
      case Qt::Key_Tab: mover_(shift ? -1 : +1); return true;
      case Qt::Key_Backtab: mover_(-1); return true;
      default: break;
    }
  }
  return QLineEdit::event(event);
}

}  // namespace tavrel
