/*
 * Keeps one window of up to kSize flash bytes in memory, plus the span of it that callers may have
 * changed. Cells moves the window when a range falls outside it, writing the old span back first,
 * and WriteBack writes the span and reports any store that failed since the previous report.
 */
#include "model/FlashWindow.h"

#include <algorithm>
#include <utility>

namespace tavrel::sim {

FlashWindow::FlashWindow(Flash flash) : flash_(std::move(flash)) {}

std::uint8_t* FlashWindow::Cells(std::uint32_t address, std::uint32_t length) {
  const std::uint64_t end = std::uint64_t{address} + length;
  if (cells_.empty() || address < start_ || end > start_ + cells_.size()) {
    Flush();
    const std::uint64_t flashEnd = std::uint64_t{flash_.Base()} + flash_.Size();
    start_ = address;
    cells_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kSize, flashEnd - address)));
    flash_.ReadInto(address, cells_.data(), static_cast<std::uint32_t>(cells_.size()));
  }
  const auto offset = static_cast<std::uint32_t>(address - start_);
  // An empty span (high not above low) restarts at this range; otherwise the span widens to cover
  // it, gaps included, so one Store writes everything handed out.
  if (changedHigh_ <= changedLow_) {
    changedLow_ = offset;
    changedHigh_ = offset + length;
  } else {
    changedLow_ = std::min(changedLow_, offset);
    changedHigh_ = std::max(changedHigh_, offset + length);
  }
  return cells_.data() + offset;
}

bool FlashWindow::WriteBack() {
  Flush();
  return !std::exchange(failed_, false);
}

void FlashWindow::Flush() {
  if (changedHigh_ <= changedLow_) return;
  if (!flash_.Store(static_cast<std::uint32_t>(start_ + changedLow_), cells_.data() + changedLow_,
                    changedHigh_ - changedLow_))
    failed_ = true;
  changedLow_ = changedHigh_ = 0;
}

}  // namespace tavrel::sim
