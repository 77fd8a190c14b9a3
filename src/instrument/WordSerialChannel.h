// The word-serial channel to one module: open and lock, messages with and
// without END, replies, and 16-bit commands through the word-serial
// registers. Works on the record it is made for; cheap to make per use.
#pragma once

#include <cstdint>

#include "instrument/ModuleIdentity.h"

namespace tavrel {

enum class ChannelResult {
  Ok,
  ReplyLongerThanBuffer,  // a read filled its buffer before END
  Failed,
};

class WordSerialChannel {
 public:
  explicit WordSerialChannel(ModuleIdentity& module) : module_(module) {}

  // True when the session is open (also when it was already).
  bool Open(ViStatus& lockStatus);
  // Failed is reported. Send puts END on the last byte.
  ChannelResult Send(const char* message, std::uint16_t length);
  ChannelResult SendNoEnd(const char* message, std::uint16_t length);
  // Ok, ReplyLongerThanBuffer, or Failed (not reported). count receives the
  // bytes read whatever the outcome. The reply is not terminated: buffer
  // needs maxCount + 1 bytes.
  ChannelResult Read(char* buffer, std::int16_t maxCount, std::uint16_t& count);
  // Reads away what is left of a reply longer than its buffer (bounded).
  void DiscardRestOfReply();
  // Ok once Write Ready is seen; Failed is reported.
  ChannelResult WaitWriteReady(std::uint16_t& response);
  // answer may be null when no reply is wanted.
  ChannelResult Query(std::uint16_t command, std::uint16_t* answer);
  double GetTimeoutSeconds() const;
  void SetTimeoutSeconds(double seconds);

 private:
  ChannelResult Write(const char* message, std::uint16_t length, ViBoolean end);

  ModuleIdentity& module_;
};

}  // namespace tavrel
