// Base of the dialogs that the design lays out as templates: controls are
// placed in dialog units of the template's font, keep their identifiers as
// object names ("1004"), and are created in template order, which is also
// the keyboard order. F1 opens the help topic of the moment.
#pragma once

#include <QDialog>
#include <QString>

#include "ui/DialogUnits.h"

class QFrame;
class QLabel;
class QPushButton;

namespace tavrel {

class CTemplateDialog : public QDialog {
  Q_OBJECT

 public:
  CTemplateDialog(QWidget* parent, int pointSize, int widthUnits, int heightUnits);

  const DialogUnits& Units() const { return units_; }

  // Opening, the dialog grows to show its whole title (ui/TitleFit.h).
  void setVisible(bool visible) override;
  // The control with the given identifier; nullptr when there is none.
  QWidget* Control(int id) const;
  QString ControlText(int id) const;
  // A line of text of its own directly below the control, centred across
  // it; whatever lies below moves down with the bottom of the dialog.
  QLabel* InsertLineBelow(QWidget* above, int id, const QString& text);

 protected:
  QLabel* AddText(int id, const QString& text, int x, int y, int width, int height,
                  Qt::Alignment alignment);
  QPushButton* AddButton(int id, const QString& text, int x, int y, int width, int height);
  QFrame* AddFrame(int id, int x, int y, int width, int height);
  // Texts handed in at run time may need more lines than the template gave
  // them: the text grows to show all of it, and whatever lies below moves
  // down with the bottom of the dialog. Call once every control exists.
  void GrowToFit(QLabel* text);

  void keyPressEvent(QKeyEvent* event) override;
  // A title set while the dialog is up fits as well.
  void changeEvent(QEvent* event) override;
  // The topic that F1 opens.
  virtual int HelpTopicForF1() const;

 private:
  DialogUnits units_;
};

// The object name that a control identifier becomes.
QString ControlName(int id);

}  // namespace tavrel
