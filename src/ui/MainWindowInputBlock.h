// The main window refuses the user's input while a command runs on the
// core's worker: the GUI thread keeps its event loop going (repaint, move,
// resize, the progress windows' buttons), but no click, key, shortcut or
// close request reaches the main window, so no second command starts and
// the window cannot go away under the running one.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace tavrel {

class ScopedMainWindowInputBlock : public QObject {
 public:
  explicit ScopedMainWindowInputBlock(QWidget* mainWindow);
  ~ScopedMainWindowInputBlock() override;
  ScopedMainWindowInputBlock(const ScopedMainWindowInputBlock&) = delete;
  ScopedMainWindowInputBlock& operator=(const ScopedMainWindowInputBlock&) = delete;

  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  QPointer<QWidget> mainWindow_;
};

}  // namespace tavrel
