// Help > About: the program's name, version and purpose.
#pragma once

#include <QDialog>

namespace tavrel {

class AboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDlg(QWidget* parent);
};

}  // namespace tavrel
