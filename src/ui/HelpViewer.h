// The help viewer: shows one numbered topic of the help file, follows links
// between topics ("#1060"), and offers the contents and the finder. Esc
// closes it; opened from a dialog it leaves that dialog usable.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "ui/HelpFile.h"

class QTextBrowser;

class QWindow;

namespace tavrel {

class HelpViewer : public QWidget {
  Q_OBJECT

 public:
  explicit HelpViewer(std::string path);

  // Opens the topic (re-reading the file, so an edited file shows at once).
  void ShowTopic(int number);
  // Opens the finder; the topic picked there is shown.
  void ShowSearch();
  // Goes back to the topic shown before this one.
  void Back();

  int CurrentTopic() const { return current_; }
  QTextBrowser* Browser() const { return browser_; }
  const HelpFile& File() const { return file_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool Reload();
  void Render();
  void Present();
  // Over the owner's window (the main screen without one), within the
  // screen's free area, frame included.
  void PlaceOnScreen(const QWindow* owner);
  void OnLink(const QUrl& url);

  std::string path_;
  HelpFile file_;
  QTextBrowser* browser_;
  int current_ = 0;
  std::vector<int> history_;
};

// The help file of this run: the one start-up settled, else tavrel.hlp in
// the current directory.
std::string HelpFilePath();

}  // namespace tavrel
