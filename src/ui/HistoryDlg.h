// View > History: the records of the history file in a sortable table with
// a filter box. The file is read on a thread of its own, so opening the
// view never waits for a large file, nor holds up a running command.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QThread;

namespace tavrel {

struct HistoryReading;

// The help topics of the window's additions beyond the lists.
inline constexpr int kHelpTopicModuleStates = 1080;  // states, details pane, rack
inline constexpr int kHelpTopicHistoryView = 1090;

class HistoryDlg : public QDialog {
  Q_OBJECT

 public:
  HistoryDlg(QWidget* parent, std::string path);
  ~HistoryDlg() override;

  // Reads the file again (the Refresh button); a read in hand is let
  // finish first.
  void Reload();
  bool IsLoading() const { return reader_ != nullptr; }

  QTableView* Table() const { return table_; }
  QLineEdit* FilterEdit() const { return filter_; }
  QLabel* Status() const { return status_; }
  QComboBox* ModuleChoice() const { return module_; }
  // Only the records of the module at this position ("MF/Slot-2"); empty:
  // every module.
  void ShowModule(const QString& position);

 signals:
  // The table shows what the last read found.
  void Loaded();

 private:
  void OnReadFinished();
  void ShowReading(const HistoryReading& reading);
  void FillModuleChoice(const HistoryReading& reading);

  std::string path_;
  QStandardItemModel* model_ = nullptr;
  QSortFilterProxyModel* byModule_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  QComboBox* module_ = nullptr;
  QString wantedModule_;  // kept until a read has the module
  QTableView* table_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QLabel* status_ = nullptr;
  std::unique_ptr<QThread> reader_;
  std::shared_ptr<HistoryReading> reading_;
  bool reloadWanted_ = false;
};

}  // namespace tavrel
