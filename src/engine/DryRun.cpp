/*
 * Builds what a dry run says instead of sending a file, and checks where it would archive.
 * RehearsalText reads the header of the file that would be sent, then adds its size and estimated
 * send time; ArchiveTargetUsable refuses only targets of kind Other.
 */
#include "engine/DryRun.h"

#include <cstdio>
#include <filesystem>

#include "lodfile/FileHeader.h"
#include "engine/TransferEstimate.h"
#include "platform/StdioFile.h"
#include "platform/ReplacingFile.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "values/SerialNumber.h"

namespace tavrel {

namespace {

std::string VersionOf(const CFileHeader& header) {
  // A header with an empty version string is named by its numbers, so major 2 and minor 4 give
  // "2.4".
  if (header.GetVersion()[0] != '\0') return header.GetVersion();
  return std::to_string(header.GetVersionMajor()) + "." + std::to_string(header.GetVersionMinor());
}

}  // namespace

std::string RehearsalText(const std::string& verb, const std::string& shownFile,
                          const std::string& sentFile, std::uint32_t serial, std::uint16_t optionWord) {
  CFileHeader header;
  // When the file cannot be opened the header stays default-constructed and its version is said as
  // it stands.
  if (const UniqueFile file = OpenFile(sentFile, "rb")) header.ReadHeader(file.get());
  std::string text = "would " + verb + " " + std::filesystem::path(shownFile).filename().string() + " " + VersionOf(header);
  if (serial != 0) {
    char options[8];
    // Option word 3 gives "X0003"; a 16-bit word needs at most four hex digits, which fit the
    // 8-byte buffer with the terminator.
    std::snprintf(options, sizeof options, "X%04X", static_cast<unsigned>(optionWord));
    text += " (serial " + SerialNumberToText(serial) + ", options " + options + ")";
  }
  // Size and time come from the file that would be sent, not the one named to the user.
  const std::uint64_t bytes = SendFileBytes(sentFile);
  text += ", " + std::to_string(bytes) + " bytes, " + AboutSeconds(EstimatedSendSeconds(bytes)) +
          ", then its checksum asked";
  return text;
}

bool ArchiveTargetUsable(const std::string& path) {
  if (KindOfTarget(path) != TargetKind::Other) return true;
  ShowFileError(kErrNotRegularFile, path, 0);
  return false;
}

}  // namespace tavrel
