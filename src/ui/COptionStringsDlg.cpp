#include "ui/COptionStringsDlg.h"

#include <QPushButton>

#include "report/ErrorReporting.h"
#include "ui/COptionEdit.h"
#include "ui/COptionGrid.h"

namespace tavrel {

COptionStringsDlg::COptionStringsDlg(QWidget* parent, OptionGridModel& model)
    : CTemplateDialog(parent, 8, 326, 200) {
  setWindowTitle(QStringLiteral("Tavrel - Option Strings"));
  QPushButton* ok = AddButton(1, tr("OK"), 104, 180, 50, 14);
  QPushButton* cancel = AddButton(2, tr("Cancel"), 172, 180, 50, 14);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &COptionStringsDlg::reject);

  // Ten pixels in from the sides and the top, ending ten above the buttons.
  grid_ = new COptionGrid(this, model);
  grid_->setGeometry(QRect(QPoint(10, 10), QPoint(width() - 11, ok->y() - 11)));
  // First in the keyboard order, with the edit box taking the focus.
  setTabOrder(grid_, ok);
  setTabOrder(ok, cancel);
  grid_->Edit()->SetLeaver([ok, cancel](int direction) {
    if (direction > 0)
      ok->setFocus(Qt::TabFocusReason);
    else
      cancel->setFocus(Qt::BacktabFocusReason);
  });
  grid_->Edit()->setFocus();
}

void COptionStringsDlg::accept() {
  grid_->SaveEdit();
  CTemplateDialog::accept();
}

void COptionStringsDlg::reject() {
  grid_->SaveEdit();
  HelpContext = 0;
  CTemplateDialog::reject();
}

}  // namespace tavrel
