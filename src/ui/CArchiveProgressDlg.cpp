#include "ui/CArchiveProgressDlg.h"

#include <QLabel>

#include "instrument/HelpTopics.h"

namespace tavrel {

CArchiveProgressDlg::CArchiveProgressDlg(QWidget* parent, const QString& title)
    : CTemplateDialog(parent, 8, 186, 49) {
  setWindowTitle(title);
  setModal(false);
  AddText(0, QStringLiteral("An archive read is in progress."), 1, 5, 184, 10, Qt::AlignHCenter);
  AddText(0, QStringLiteral("This will take several minutes."), 1, 18, 184, 10,
          Qt::AlignHCenter);
  AddText(0, QStringLiteral("Number of blocks read:"), 37, 28, 80, 10, Qt::AlignRight);
  AddText(1012, QString(), 121, 28, 50, 10, Qt::AlignLeft);
}

void CArchiveProgressDlg::SetBlockCount(int blocks) {
  if (auto* count = qobject_cast<QLabel*>(Control(1012))) count->setText(QString::number(blocks));
  repaint();
}

int CArchiveProgressDlg::HelpTopicForF1() const { return kHelpTopicArchiveProgress; }

}  // namespace tavrel
