/*
 * Builds the error dialog with a second text: the message, the received text centred under it, the
 * code in decimal, and a default OK that accepts. Both texts are grown to fit after every control
 * exists.
 */
#include "ui/CErrorTextDlg.h"

#include <QLabel>
#include <QPushButton>

namespace tavrel {

CErrorTextDlg::CErrorTextDlg(QWidget* parent, const QString& title, unsigned code,
                             const QString& message, const QString& receivedText)
    : CTemplateDialog(parent, 10, 186, 94) {
  setWindowTitle(title);
  QPushButton* ok = AddButton(1, tr("OK"), 68, 73, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  QLabel* messageLabel = AddText(1004, message, 6, 7, 178, 25, Qt::AlignHCenter);
  QLabel* receivedLabel = AddText(1018, receivedText, 3, 35, 182, 11, Qt::AlignHCenter);
  AddText(1003, QString::number(code), 4, 54, 177, 10, Qt::AlignHCenter);
  GrowToFit(messageLabel);
  GrowToFit(receivedLabel);
}

}  // namespace tavrel
