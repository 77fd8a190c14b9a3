/*
 * Builds the fixed-size About box: the product bitmap at the left, the version and purpose text at
 * the right, and an OK button that accepts the dialog.
 */
#include "ui/AboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/ProductBitmap.h"
#include "ui/TitleFit.h"

namespace tavrel {

AboutDlg::AboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Tavrel"));
  // Takes away the title bar's context-help button.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* picture = new QLabel(this);
  picture->setPixmap(ProductBitmap());
  auto* text = new QLabel(
      QStringLiteral("Tavrel Version %1\n\nFirmware maintenance for the VXI modules\n"
                     "of XQV900 acquisition mainframes.")
          .arg(QStringLiteral(TAVREL_VERSION)),
      this);
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addWidget(text, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  layout->addLayout(top);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // Fixed only after all widgets are in the layouts, so the size hint covers them;
  // FitWindowToTitle then runs on the fixed size.
  setFixedSize(sizeHint());
  FitWindowToTitle(this);
}

}  // namespace tavrel
