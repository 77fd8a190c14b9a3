#include "ui/COptionSelectDlg.h"

#include <QCheckBox>
#include <QPushButton>

#include "forms/OptionSelectForm.h"
#include "ui/QtText.h"

namespace tavrel {

namespace {
// The template, in dialog units: sixteen boxes one row apart, the buttons
// below the last.
constexpr int kWidth = 210, kLeft = 10, kFirstTop = 7, kRow = 12, kBoxHeight = 10;
constexpr int kButtonTop = kFirstTop + 16 * kRow + 6, kButtonHeight = 14;
constexpr int kHeight = kButtonTop + kButtonHeight + 7;
}  // namespace

COptionSelectDlg::COptionSelectDlg(QWidget* parent, OptionSelectForm& form)
    : CTemplateDialog(parent, 8, kWidth, kHeight), form_(form) {
  setWindowTitle(ToQt(form_.Caption()));
  for (int k = 0; k < kBoxes; ++k) {
    auto* box = new QCheckBox(this);
    box->setObjectName(QStringLiteral("Check%1").arg(k));
    box->setGeometry(Units().Rect(kLeft, kFirstTop + k * kRow, kWidth - 2 * kLeft, kBoxHeight));
    boxes_[static_cast<std::size_t>(k)] = box;
  }
  QPushButton* ok = AddButton(1, tr("OK"), 45, kButtonTop, 50, kButtonHeight);
  QPushButton* cancel = AddButton(2, tr("Cancel"), 115, kButtonTop, 50, kButtonHeight);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &COptionSelectDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The k-th box shows the k-th labelled bit; the rest are hidden and the
  // buttons move up to just below the last box shown.
  const int used = static_cast<int>(form_.UsedBits().size());
  for (int k = 0; k < kBoxes; ++k) {
    QCheckBox* box = Box(k);
    if (k < used) {
      const int bit = form_.UsedBits()[static_cast<std::size_t>(k)];
      box->setText(ToQt(form_.Label(bit)));
      box->setChecked(form_.Checked(k));
    } else {
      box->hide();
    }
  }
  if (used < kBoxes) {
    // The buttons keep their distance from the last box shown.
    const int lastShown = used > 0 ? Box(used - 1)->y() : Box(0)->y() - Units().Y(kRow);
    const int shift = Box(kBoxes - 1)->y() - lastShown;
    ok->move(ok->x(), ok->y() - shift);
    cancel->move(cancel->x(), cancel->y() - shift);
    setFixedSize(width(), height() - shift);
  }
  if (used > 0) Box(0)->setFocus();
}

void COptionSelectDlg::accept() {
  const int used = static_cast<int>(form_.UsedBits().size());
  for (int k = 0; k < used && k < kBoxes; ++k) form_.SetChecked(k, Box(k)->isChecked());
  form_.Accept();
  QDialog::accept();
}

}  // namespace tavrel
