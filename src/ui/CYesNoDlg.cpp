#include "ui/CYesNoDlg.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <algorithm>
#include <QPushButton>

namespace tavrel {

CYesNoDlg::CYesNoDlg(QWidget* parent, const QString& text) : CTemplateDialog(parent, 8, 186, 94) {
  setWindowTitle(QStringLiteral("Tavrel"));
  QLabel* question = AddText(1004, text, 6, 7, 174, 39, Qt::AlignLeft);
  QPushButton* yes = AddButton(kYesButton, tr("&Yes"), 52, 70, 32, 15);
  QPushButton* no = AddButton(kNoButton, tr("&No"), 101, 70, 32, 15);
  // A question that names a file shows it whole: wider for a word (a path)
  // that cannot wrap, taller for more lines.
  const QFontMetrics fm(question->font());
  int widest = 0;
  for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    widest = std::max(widest, fm.horizontalAdvance(word));
  if (const int extra = widest - question->width() + fm.averageCharWidth(); extra > 0) {
    question->resize(question->width() + extra, question->height());
    for (QPushButton* button : {yes, no}) button->move(button->x() + extra / 2, button->y());
    setFixedSize(width() + extra, height());
  }
  GrowToFit(question);
  connect(yes, &QPushButton::clicked, this, [this] { done(kYesButton); });
  connect(no, &QPushButton::clicked, this, [this] { done(kNoButton); });
}

void CYesNoDlg::reject() { done(kClosed); }

void CYesNoDlg::keyPressEvent(QKeyEvent* event) {
  // Y and N answer as the buttons' Alt+Y and Alt+N do.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
    if (event->key() == Qt::Key_Y) return done(kYesButton);
    if (event->key() == Qt::Key_N) return done(kNoButton);
  }
  CTemplateDialog::keyPressEvent(event);
}

}  // namespace tavrel
