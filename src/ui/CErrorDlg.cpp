/*
 * Builds the error dialog: the message centred at the top, the code in decimal below it, and a
 * default OK that accepts. The message label is grown to fit last, after every control exists.
 */
#include "ui/CErrorDlg.h"

#include <QLabel>
#include <QPushButton>

namespace tavrel {

CErrorDlg::CErrorDlg(QWidget* parent, const QString& title, unsigned code,
                     const QString& message)
    : CTemplateDialog(parent, 10, 186, 94) {
  setWindowTitle(title);
  QPushButton* ok = AddButton(1, tr("OK"), 68, 73, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  QLabel* messageLabel = AddText(1004, message, 6, 7, 174, 43, Qt::AlignHCenter);
  AddText(1003, QString::number(code), 5, 55, 174, 10, Qt::AlignHCenter);
  GrowToFit(messageLabel);
}

}  // namespace tavrel
