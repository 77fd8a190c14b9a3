/*
 * A non-modal progress window for an archive read that shows the number of blocks read so far.
 * Cancel and closing the window both go through reject, which asks for an interruption once and
 * marks the button as cancelling. The window stays open until the read has stopped and closes it.
 */
#include "ui/CArchiveProgressDlg.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/Interruption.h"
#include "report/HelpTopics.h"

namespace tavrel {

CArchiveProgressDlg::CArchiveProgressDlg(QWidget* parent, const QString& title)
    : CTemplateDialog(parent, 8, 186, 66) {
  setWindowTitle(title);
  setModal(false);
  AddText(0, QStringLiteral("An archive read is in progress."), 1, 5, 184, 10, Qt::AlignHCenter);
  AddText(0, QStringLiteral("This will take several minutes."), 1, 18, 184, 10,
          Qt::AlignHCenter);
  AddText(0, QStringLiteral("Number of blocks read:"), 37, 28, 80, 10, Qt::AlignRight);
  // The label with id 1012 starts empty; SetBlockCount fills it in.
  AddText(1012, QString(), 121, 28, 50, 10, Qt::AlignLeft);
  QPushButton* cancel = AddButton(kCancelId, QStringLiteral("Cancel"), 68, 44, 50, 14);
  // Kept from becoming the default button, so Enter does not press Cancel.
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &CArchiveProgressDlg::reject);
}

void CArchiveProgressDlg::SetBlockCount(int blocks) {
  if (auto* count = qobject_cast<QLabel*>(Control(1012))) count->setText(QString::number(blocks));
  // repaint draws at once instead of waiting for a later paint event.
  repaint();
}

void CArchiveProgressDlg::reject() {
  // cancelled_ makes a second Cancel or close a no-op, so the interruption is asked for only once.
  if (cancelled_) return;
  cancelled_ = true;
  // 0: a button asked, not a signal.
  RequestInterruption(0);
  // Said at once; the read stops within a moment.
  if (auto* cancel = qobject_cast<QPushButton*>(Control(kCancelId))) {
    cancel->setText(QStringLiteral("Cancelling\u2026"));
    cancel->setEnabled(false);
  }
}

void CArchiveProgressDlg::closeEvent(QCloseEvent* event) {
  // The read closes the window once it has stopped.
  event->ignore();
  reject();
}

int CArchiveProgressDlg::HelpTopicForF1() const { return kHelpTopicArchiveProgress; }

}  // namespace tavrel
