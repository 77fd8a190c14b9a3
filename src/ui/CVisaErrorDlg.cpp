/*
 * Builds the VISA error dialog on a 186 by 119 dialog-unit template in the 8-point font. OK is the
 * default button and accepts the dialog. The code is shown as decimal text on a line of its own.
 */
#include "ui/CVisaErrorDlg.h"

#include <QLabel>
#include <QPushButton>

namespace tavrel {

CVisaErrorDlg::CVisaErrorDlg(QWidget* parent, const QString& title, unsigned code,
                             const QString& message, const QString& visaText)
    : CTemplateDialog(parent, 8, 186, 119) {
  setWindowTitle(title);
  QPushButton* ok = AddButton(1, tr("OK"), 67, 96, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  QLabel* messageLabel = AddText(1004, message, 6, 3, 176, 36, Qt::AlignHCenter);
  QLabel* visaLabel = AddText(1011, visaText, 4, 47, 179, 20, Qt::AlignHCenter);
  AddText(1003, QString::number(code), 2, 75, 181, 10, Qt::AlignHCenter);
  // These calls come after every control exists, as GrowToFit requires, so that the labels below
  // move down with each growth.
  GrowToFit(messageLabel);
  GrowToFit(visaLabel);
}

}  // namespace tavrel
