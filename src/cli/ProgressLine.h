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
  // there is enough to go by.
  static std::string TimeLeft(double elapsedSeconds, double fraction);

 private:
  bool enabled_;
  bool shown_ = false;
};

}  // namespace tavrel::cli
