// The pane beside the lists that tells about the module in hand: what it
// is, its state in words, its last history entries, the files it can be
// restored from, and the one action that fits its state.
#pragma once

#include <QFrame>
#include <optional>

#include "engine/ModuleSummaries.h"

class QLabel;
class QPushButton;

namespace tavrel {

class ModuleDetailsPane : public QFrame {
  Q_OBJECT

 public:
  explicit ModuleDetailsPane(QWidget* parent);

  // The module to tell about; nullptr: none in hand.
  void ShowModule(const ModuleSummary* summary);
  // The device index of the module shown; -1: none.
  int DeviceIndex() const { return shown_ ? shown_->deviceIndex : -1; }
  const std::optional<ModuleSummary>& Shown() const { return shown_; }

  QPushButton* ActionButton() const { return action_; }
  QPushButton* HistoryButton() const { return history_; }
  // The text of one labelled field ("Model code", "Kept image", ...).
  QString Field(const QString& name) const;
  QString StateText() const;
  QString RecentHistory() const;

  // The button's words for an action: "Restore from B000002-x.LOD", ...
  // (shown cut in the middle when the pane is narrower).
  static QString ActionText(const ModuleSummary& summary);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 signals:
  void ActionRequested(int deviceIndex, int action);
  void HistoryRequested(const QString& position);

 private:
  std::optional<ModuleSummary> shown_;
  QLabel* title_ = nullptr;
  QLabel* sign_ = nullptr;
  QLabel* state_ = nullptr;
  QLabel* detail_ = nullptr;
  QWidget* fields_ = nullptr;
  QLabel* recent_ = nullptr;
  QPushButton* action_ = nullptr;
  QPushButton* history_ = nullptr;
  QString actionText_;  // whole, before it is cut to the button's width
  void FitActionText();
  // As tall as its wrapped texts need at its width: the scroll area it sits
  // in asks no widget for its height at a width.
  void FitHeight();
};

}  // namespace tavrel
