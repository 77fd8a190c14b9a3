// Commands that move parts of the firmware image as S-records: the
// parameter-block query and the erase of the image range.
#include <cstdio>
#include <cstring>

#include "instrument/ModuleCommands.h"
#include "instrument/ModuleEvents.h"
#include "instrument/WordSerialChannel.h"
#include "lodfile/S3Records.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "report/StringTable.h"
#include "values/ParameterBlock.h"

namespace tavrel {

namespace {

constexpr std::size_t kArchiveReplySize = 4096;
constexpr std::size_t kEraseProbeSize = 256;
constexpr std::int32_t kEraseBytesPerMinute = 0x200000;

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
         (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

// Puts the record's time-out back on every way out.
class TimeoutRestorer {
 public:
  explicit TimeoutRestorer(std::int32_t& timeout) : timeout_(timeout), saved_(timeout) {}
  ~TimeoutRestorer() { timeout_ = saved_; }
  TimeoutRestorer(const TimeoutRestorer&) = delete;
  TimeoutRestorer& operator=(const TimeoutRestorer&) = delete;

 private:
  std::int32_t& timeout_;
  std::int32_t saved_;
};

}  // namespace

bool ModuleCommands::ReadParameterBlock(std::uint8_t* block) {
  char command[64];
  std::snprintf(command, sizeof command, "ARCH? %s,0x4d", module_.imageBaseName);
  WordSerialChannel channel(module_);
  // From here on the module may have lost its image, whatever the send says.
  PublishEraseBegun(module_);
  if (channel.Send(command, static_cast<std::uint16_t>(std::strlen(command))) != ChannelResult::Ok) {
    ShowError(kErrSendCommand);
    return false;
  }
  char reply[kArchiveReplySize + 1] = {};
  std::uint16_t count = 0;
  if (channel.Read(reply, static_cast<std::int16_t>(kArchiveReplySize), count) != ChannelResult::Ok) {
    ShowError(kErrReadFailed);
    return false;
  }
  const std::size_t length = count < kArchiveReplySize ? count : kArchiveReplySize;
  reply[length] = '\0';
  // The reply's records may cover more than the block; every byte lands at
  // its offset from the first record, and the block keeps the first 78.
  std::uint8_t image[kArchiveReplySize] = {};
  std::uint32_t firstAddress = 0;
  std::size_t byteCount = 0;
  // An empty, short or garbled reply is no parameter block: zeros in its
  // place would pass for a block and match the prototype line.
  if (!ParseS3Records(reply, length, firstAddress, byteCount, image, sizeof image) ||
      byteCount < ParameterBlockLayout::kSize) {
    ShowError(kErrInternalStandardLevel);
    return false;
  }
  std::memcpy(block, image, kParameterBlockSize);
  return true;
}

bool ModuleCommands::ReadBlockIdentity() {
  std::uint8_t block[kParameterBlockSize] = {};
  if (!ReadParameterBlock(block)) return false;
  using L = ParameterBlockLayout;
  module_.fwmajor_ver = block[L::kMajorVersion];
  module_.fwminor_ver = block[L::kMinorVersion];
  module_.modelCode =
      static_cast<std::uint16_t>(((block[L::kModelWord] << 8) + block[L::kModelWord + 1]) & 0x0FFF);
  return true;
}

bool ModuleCommands::EraseFlash(std::int32_t& length, std::FILE* body) {
  char text[kEraseProbeSize + 1] = {};
  if (std::fread(text, 1, kEraseProbeSize, body) < kEraseProbeSize) {
    ShowError(kErrReadFile);
    return false;
  }
  std::uint8_t image[kEraseProbeSize] = {};
  std::uint32_t firstAddress = 0;
  std::size_t byteCount = 0;
  if (!ParseS3Records(text, kEraseProbeSize, firstAddress, byteCount, image, sizeof image) ||
      firstAddress != module_.imageBase) {
    ShowError(kErrBadRecords);
    return false;
  }
  const std::uint32_t start = BigEndian32(image + ParameterBlockLayout::kRangeStart);
  const std::uint32_t end = BigEndian32(image + ParameterBlockLayout::kRangeEnd);
  length = static_cast<std::int32_t>(end - start);
  if (length <= 0) {
    ShowError(IDS_BAD_HEADER_RANGE);
    return false;
  }

  char command[80];
  std::snprintf(command, sizeof command, "%s%s,0x%lX", "ERASE ", module_.imageBaseName,
                static_cast<unsigned long>(length));
  WordSerialChannel channel(module_);
  // From here on the module may have lost its image, whatever the send says.
  PublishEraseBegun(module_);
  if (channel.Send(command, static_cast<std::uint16_t>(std::strlen(command))) != ChannelResult::Ok) {
    ShowError(kErrSendCommand);
    return false;
  }

  // The "EVMSG?" reply comes when the module has finished erasing.
  const std::int32_t minutes = length / kEraseBytesPerMinute + 1;
  char eventText[kEventTextSize] = {};
  bool replied = false;
  {
    // The record's own milliseconds are put back: a round trip through
    // seconds can lose one.
    TimeoutRestorer restore(module_.timeout);
    channel.SetTimeoutSeconds(minutes * 60.0);
    replied = QueryEventMessage(eventText);
  }
  if (!replied) return false;
  return CheckEventMessage(eventText);
}

}  // namespace tavrel
