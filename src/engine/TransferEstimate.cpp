/*
 * Works out the least time a send takes from the file's size: the blocks times the pause after
 * each, plus the pause before transfers.
 */
#include "engine/TransferEstimate.h"

#include <sys/stat.h>

#include "instrument/SendFileCheck.h"
#include "engine/CommandPause.h"

namespace tavrel {

std::uint64_t SendFileBytes(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

std::uint64_t SendBlocks(std::uint64_t fileBytes) {
  // This is ceiling division; an empty or unreadable file still counts as one block.
  return fileBytes == 0 ? 1 : (fileBytes + kSendBlockSize - 1) / kSendBlockSize;
}

std::uint64_t EstimatedSendSeconds(std::uint64_t fileBytes) {
  const std::uint64_t ms = SendBlocks(fileBytes) * kBlockPauseMs + kPauseBeforeTransfersMs;
  // The milliseconds are rounded up to whole seconds, so 1001 ms gives 2 s.
  return (ms + 999) / 1000;
}

std::string AboutSeconds(std::uint64_t seconds) { return "about " + std::to_string(seconds) + " s"; }

}  // namespace tavrel
