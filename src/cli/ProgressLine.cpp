/*
 * Draws one status line on stderr, redrawn with a carriage return and the erase-to-end-of-line
 * sequence. shown_ records whether a line is on screen, so Clear, also run by the destructor,
 * erases only then. The static helpers only build text.
 */
#include "cli/ProgressLine.h"

#include <cstdio>

namespace tavrel::cli {

void ProgressLine::Show(const std::string& text) {
  // When disabled nothing is written and shown_ stays false, so Clear writes nothing either.
  if (!enabled_) return;
  std::fprintf(stderr, "\r\033[K%s", text.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void ProgressLine::Clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

std::string ProgressLine::Bar(double fraction, const std::string& percentText, int width) {
  if (!(fraction >= 0.0)) fraction = 0.0;  // also NaN
  if (fraction > 1.0) fraction = 1.0;
  // Rounded to the nearest cell: 0.34 of 30 gives 10.7, so 10 '#' and 20 '.'.
  const int filled = static_cast<int>(fraction * width + 0.5);
  std::string bar = "[";
  bar.append(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(width - filled), '.');
  bar += "] ";
  bar += percentText;
  return bar;
}

std::string ProgressLine::TimeLeft(double elapsedSeconds, double fraction) {
  // From the first block on: the blocks take alike, so the first one is
  // already a fair guess (written so that NaN gives nothing).
  if (!(fraction > 0.0 && fraction < 1.0) || !(elapsedSeconds > 0.0)) return {};
  // With 6 s spent and 0.25 done: 6 × 0.75 / 0.25 = 18 s left.
  const double left = elapsedSeconds * (1.0 - fraction) / fraction;
  // Infinite or absurdly large guesses show nothing.
  if (!(left < 1e9)) return {};
  return ", about " + std::to_string(static_cast<long long>(left + 0.5)) + " s left";
}

std::string ProgressLine::Counted(long long count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string ProgressLine::SingleBlanks(const std::string& title) {
  std::string text;
  for (char c : title)
    if (c != ' ' || text.empty() || text.back() != ' ') text += c;
  return text;
}

}  // namespace tavrel::cli
