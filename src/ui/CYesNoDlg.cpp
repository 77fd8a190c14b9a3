#include "ui/CYesNoDlg.h"

#include <QKeyEvent>
#include <QPushButton>

#include "port/UiPort.h"

namespace tavrel {

CYesNoDlg::CYesNoDlg(QWidget* parent, const QString& text) : CTemplateDialog(parent, 8, 186, 94) {
  setWindowTitle(QStringLiteral("Tavrel"));
  AddText(1004, text, 6, 7, 174, 39, Qt::AlignLeft);
  QPushButton* yes = AddButton(kResultYes, tr("&Yes"), 52, 70, 32, 15);
  QPushButton* no = AddButton(kResultNo, tr("&No"), 101, 70, 32, 15);
  connect(yes, &QPushButton::clicked, this, [this] { done(kResultYes); });
  connect(no, &QPushButton::clicked, this, [this] { done(kResultNo); });
}

void CYesNoDlg::reject() { done(kResultCancel); }

void CYesNoDlg::keyPressEvent(QKeyEvent* event) {
  // Y and N answer as the buttons' Alt+Y and Alt+N do.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
    if (event->key() == Qt::Key_Y) return done(kResultYes);
    if (event->key() == Qt::Key_N) return done(kResultNo);
  }
  CTemplateDialog::keyPressEvent(event);
}

}  // namespace tavrel
