// One line of progress on the terminal, redrawn in place: the console's
// scanning, archive and load progress windows. Draws nothing unless told
// that stderr is a terminal.
#pragma once

#include <string>

namespace tavrel::cli {

class ProgressLine {
 public:
  explicit ProgressLine(bool enabled) : enabled_(enabled) {}
  ~ProgressLine() { Clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Show(const std::string& text);
  // Takes the line away again.
  void Clear();

  // "[#######.............] 34%" for a fraction 0..1.
  static std::string Bar(double fraction, const std::string& percentText, int width = 30);
  // ", about 12 s left" from the time so far and the part done; empty until
  // the first part is done.
  static std::string TimeLeft(double elapsedSeconds, double fraction);
  // "1 block", "3 blocks".
  static std::string Counted(long long count, const std::string& noun);
  // A window title on one line of text: runs of blanks as one
  // ("Tavrel - Loading  MF/Slot-1" as "Tavrel - Loading MF/Slot-1").
  static std::string SingleBlanks(const std::string& title);

 private:
  bool enabled_;
  bool shown_ = false;
};

}  // namespace tavrel::cli
