// The main window refuses the user's input while a command runs on the
// core's worker: the GUI thread keeps its event loop going (repaint, move,
// resize, the progress windows' buttons), but no click, key, shortcut or
// close request reaches the main window, so no second command starts and
// the window cannot go away under the running one.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace tavrel {

class ScopedMainWindowInputBlock : public QObject {
 public:
  // closeRefused, when given, is called for each close request refused, so
  // that the user learns why nothing happens.
  explicit ScopedMainWindowInputBlock(QWidget* mainWindow,
                                      std::function<void()> closeRefused = {});
  ~ScopedMainWindowInputBlock() override;
  ScopedMainWindowInputBlock(const ScopedMainWindowInputBlock&) = delete;
  ScopedMainWindowInputBlock& operator=(const ScopedMainWindowInputBlock&) = delete;

  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  QPointer<QWidget> mainWindow_;
  std::function<void()> closeRefused_;
};

}  // namespace tavrel
