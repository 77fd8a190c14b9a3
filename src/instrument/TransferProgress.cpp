#include "instrument/TransferProgress.h"

#include <cstdio>

#include "platform/Interruption.h"
#include "port/UiPort.h"
#include "values/Position.h"

namespace tavrel {

std::string ProgressTitle(const char* prefix, bool multiFrame, int frame, int slot) {
  if (multiFrame) return std::string(prefix) + " " + SlotName(frame, slot);
  return std::string(prefix) + " Slot " + std::to_string(slot);
}

std::optional<PercentDisplay> PercentDisplayFor(float percent) {
  // Written so that NaN fails too.
  if (!(percent >= 0.0f && percent <= 100.0f)) return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(percent));
  return PercentDisplay{text, percent / 100.0};
}

void ShowLoadPercent(float percent) {
  if (const auto shown = PercentDisplayFor(percent)) Ui().SetLoadProgress(shown->text, shown->fraction);
}

void ScopedArchiveProgress::Create() {
  if (open_) return;
  Ui().OpenArchiveProgress(
      ProgressTitle(kArchiveTitlePrefix, multiFrame_, frame_, slot_));
  open_ = true;
}

void ScopedArchiveProgress::SetBlockCount(int blocks) {
  if (open_) Ui().SetArchiveBlockCount(blocks);
}

void ScopedArchiveProgress::Destroy() {
  if (!open_) return;
  open_ = false;
  Ui().CloseArchiveProgress();
}

ScopedLoadProgress::ScopedLoadProgress(int frame, int slot, bool multiFrame, Rgb barColour,
                                   const std::string& activity) {
  LoadProgressContent content;
  content.title = ProgressTitle(kLoadTitlePrefix, multiFrame, frame, slot);
  content.bar = barColour;
  content.activity = activity;
  content.cancellable = false;
  // A burn cannot be cancelled: a Cancel button pressed during the archive
  // read, too late to stop it, must not stop the burn that follows. A
  // signal still asks to finish the block in hand and stop.
  if (InterruptionRequested() && InterruptionSignal() == 0) ClearInterruption();
  Ui().OpenLoadProgress(content);
}

void ScopedLoadProgress::SetPercent(float percent) {
  if (open_) ShowLoadPercent(percent);
}

void ScopedLoadProgress::Destroy() {
  if (!open_) return;
  open_ = false;
  Ui().CloseLoadProgress();
}

}  // namespace tavrel
