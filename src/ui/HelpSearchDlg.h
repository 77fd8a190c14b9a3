// The help file's finder: type words, pick one of the topics that hold them.
#pragma once

#include <QDialog>

#include "ui/HelpFile.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavrel {

class HelpSearchDlg : public QDialog {
  Q_OBJECT

 public:
  HelpSearchDlg(QWidget* parent, const HelpFile& file);

  // The topic picked with Display (0 when none).
  int ChosenTopic() const { return chosen_; }
  QLineEdit* Words() const { return words_; }
  QListWidget* TopicList() const { return list_; }

 private:
  void Refill();
  void Display();

  const HelpFile& file_;
  QLineEdit* words_;
  QListWidget* list_;
  QPushButton* display_;
  int chosen_ = 0;
};

}  // namespace tavrel
