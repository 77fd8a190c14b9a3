/*
 * Shows and edits a BuildLodForm's build texts. Every change to an edit copies all five edits into
 * the form through TakeEdits, which then enables OK by the form's rule. The file buttons let the
 * form choose a path, and ShowForm then writes the form's texts back into the edits. While
 * ShowForm sets texts it raises showing_, so the textChanged signals it fires don't copy
 * half-updated edits into the form. OK completes the image file name, takes the edits once more,
 * and closes only if the form's OnOK accepts them.
 */
#include "ui/CBuildInfoDlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "lodfile/LodExtension.h"
#include "forms/BuildLodForm.h"
#include "ui/QtText.h"

namespace tavrel {

namespace {
constexpr int kModelId = 1001, kNomenclature = 1002, kVersion = 1003, kHexPath = 1004,
              kLodPath = 1005, kSelectHex = 1017, kSelectLod = 1018, kDefineOptions = 1019;
}

CBuildInfoDlg::CBuildInfoDlg(QWidget* parent, BuildLodForm& form)
    : CTemplateDialog(parent, 8, 262, 150), form_(form) {
  setWindowTitle(QStringLiteral("Tavrel - Build Information"));
  AddText(0, QStringLiteral("Model ID Number:"), 7, 9, 70, 10, Qt::AlignLeft);
  AddEdit(kModelId, 82, 7, 60);
  AddText(0, QStringLiteral("Nomenclature:"), 7, 26, 70, 10, Qt::AlignLeft);
  AddEdit(kNomenclature, 82, 24, 100);
  AddText(0, QStringLiteral("Firmware Version:"), 7, 43, 70, 10, Qt::AlignLeft);
  // The edit takes no more characters than the form's kVersionTextMax.
  AddEdit(kVersion, 82, 41, 40)->setMaxLength(static_cast<int>(BuildLodForm::kVersionTextMax));
  QPushButton* selectLod = AddButton(kSelectLod, QStringLiteral("Select Lod File"), 7, 60, 70, 14);
  AddEdit(kLodPath, 82, 61, 173);
  QPushButton* selectHex = AddButton(kSelectHex, QStringLiteral("Select HexFile"), 7, 80, 70, 14);
  AddEdit(kHexPath, 82, 81, 173);
  QPushButton* options =
      AddButton(kDefineOptions, QStringLiteral("Define Option Strings"), 7, 102, 90, 14);
  // Kept as a member because TakeEdits sets its enabled state and accept checks it.
  ok_ = AddButton(1, tr("OK"), 148, 129, 50, 14);
  QPushButton* cancel = AddButton(2, tr("Cancel"), 205, 129, 50, 14);
  ok_->setDefault(true);

  connect(selectLod, &QPushButton::clicked, this, [this] {
    form_.SelectLodFile();
    // The form's chosen path replaces whatever was typed in the path edit.
    ShowForm();
  });
  connect(selectHex, &QPushButton::clicked, this, [this] {
    form_.SelectHexFile();
    ShowForm();
  });
  connect(options, &QPushButton::clicked, this, [this] { form_.DefineOptionStrings(); });
  connect(ok_, &QPushButton::clicked, this, &CBuildInfoDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Opening: the help topic becomes the dialog's and the fields show the
  // form, empty at first, after a failed build what the user entered.
  form_.OnInitDialog();
  // ShowForm ends with TakeEdits, so OK opens already enabled or disabled by the form's rule.
  ShowForm();
  Edit(kModelId)->setFocus();
}

QLineEdit* CBuildInfoDlg::Edit(int id) const { return qobject_cast<QLineEdit*>(Control(id)); }

QLineEdit* CBuildInfoDlg::AddEdit(int id, int x, int y, int width) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(ControlName(id));
  edit->setGeometry(Units().Rect(x, y, width, 12));
  // Programmatic setText fires this signal too, which is why TakeEdits checks showing_.
  connect(edit, &QLineEdit::textChanged, this, &CBuildInfoDlg::TakeEdits);
  return edit;
}

void CBuildInfoDlg::TakeEdits() {
  // Without this, setting the model ID in ShowForm would copy the other edits' old texts into the
  // form before they were refreshed, overwriting the form's new values.
  if (showing_) return;
  form_.SetModelIdText(FromQt(Edit(kModelId)->text()));
  form_.SetNomenclature(FromQt(Edit(kNomenclature)->text()));
  form_.SetVersionText(FromQt(Edit(kVersion)->text()));
  form_.SetOutputPath(FromQt(Edit(kLodPath)->text()));
  form_.SetInputPath(FromQt(Edit(kHexPath)->text()));
  ok_->setEnabled(form_.IsOkEnabled());
}

void CBuildInfoDlg::ShowForm() {
  showing_ = true;
  Edit(kModelId)->setText(ToQt(form_.ModelIdText()));
  Edit(kNomenclature)->setText(ToQt(form_.Nomenclature()));
  Edit(kVersion)->setText(ToQt(form_.VersionText()));
  Edit(kLodPath)->setText(ToQt(form_.OutputPath()));
  Edit(kHexPath)->setText(ToQt(form_.InputPath()));
  showing_ = false;
  // Taken once, after every edit shows the form.
  TakeEdits();
}

void CBuildInfoDlg::accept() {
  if (!ok_->isEnabled()) return;  // Enter while OK is off does nothing
  // A typed name is an image file whatever it ends in ("DSO-2.5").
  QLineEdit* output = Edit(kLodPath);
  const QString completed = ToQt(WithLodExtension(FromQt(output->text())));
  // Set only when the name changed, so a name that is already complete fires no extra textChanged.
  if (completed != output->text()) output->setText(completed);
  // Also covers the unchanged case, where no textChanged ran.
  TakeEdits();
  // If OnOK refuses, the dialog stays open with the entries as typed.
  if (form_.OnOK()) QDialog::accept();
}

int CBuildInfoDlg::HelpTopicForF1() const { return BuildLodForm::kHelpContext; }

}  // namespace tavrel
