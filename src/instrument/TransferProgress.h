// The progress windows of the two long firmware transfers: what they show
// (titles, block count, percentage and bar) and scoped objects that keep a
// window open only while a transfer runs. The port draws them.
#pragma once

#include <optional>
#include <string>

#include "port/UiPort.h"

namespace tavrel {

constexpr char kArchiveTitlePrefix[] = "Tavrel - Reading from ";
constexpr char kLoadTitlePrefix[] = "Tavrel - Loading ";
constexpr char kSendingActivity[] = "Sending firmware to instrument";
// The bar colour of the firmware send: a dark blue.
constexpr Rgb kSendBarColour{0, 0, 192};

// "<prefix> MF/Slot-4" in a system of several frames, "<prefix> Slot 4"
// otherwise; the prefixes end with a blank, so two blanks follow them.
std::string ProgressTitle(const char* prefix, bool multiFrame, int frame, int slot);

// What the load progress window shows for a percentage: the text and the
// part of the bar to fill. Nothing for values outside 0..100.
struct PercentDisplay {
  std::string text;  // the percentage truncated to an integer, "33%"
  double fraction;   // percent / 100
};
std::optional<PercentDisplay> PercentDisplayFor(float percent);

// Hands the percentage to the load progress window (nothing outside 0..100).
void ShowLoadPercent(float percent);

// The archive read's progress window ("An archive read is in progress."),
// drawn by the port: opened by Create, closed by Destroy or on every way out.
class ScopedArchiveProgress {
 public:
  ScopedArchiveProgress(int frame, int slot, bool multiFrame)
      : frame_(frame), slot_(slot), multiFrame_(multiFrame) {}
  ~ScopedArchiveProgress() { Destroy(); }
  ScopedArchiveProgress(const ScopedArchiveProgress&) = delete;
  ScopedArchiveProgress& operator=(const ScopedArchiveProgress&) = delete;

  void Create();
  void SetBlockCount(int blocks);
  void Destroy();

 private:
  int frame_;
  int slot_;
  bool multiFrame_;
  bool open_ = false;
};

// The firmware send's progress window with its bar, drawn by the port: open
// for the life of the object unless destroyed before.
class ScopedLoadProgress {
 public:
  ScopedLoadProgress(int frame, int slot, bool multiFrame, Rgb barColour,
                     const std::string& activity);
  ~ScopedLoadProgress() { Destroy(); }
  ScopedLoadProgress(const ScopedLoadProgress&) = delete;
  ScopedLoadProgress& operator=(const ScopedLoadProgress&) = delete;

  void SetPercent(float percent);
  void Destroy();

 private:
  bool open_ = true;
};

}  // namespace tavrel
