// The module command set carried by plain messages: the debug-mode test,
// status clear, checksum and event queries, the parameter block, the erase
// of the image range, and the versions and serial number. Every command
// answers true when it did what it says; failures are reported unless a
// command says otherwise.
#pragma once

#include <cstdint>
#include <cstdio>

#include "instrument/ModuleIdentity.h"

namespace tavrel {

class ModuleCommands {
 public:
  explicit ModuleCommands(ModuleIdentity& module) : module_(module) {}

  // True for a module in its debugger (sets the image base).
  bool TestForDebugMode();
  // True when "*CLS" went out without an error status (not reported).
  bool ClearStatus();
  // The first 77 image bytes into block (kParameterBlockSize bytes); a reply
  // without them all is 172.
  bool ReadParameterBlock(std::uint8_t* block);
  // Firmware version and model code from the parameter block.
  bool ReadBlockIdentity();
  // True when the module reports a good checksum; checksumText (at least
  // kChecksumTextSize bytes) receives the text after the first comma.
  bool QueryChecksum(char* checksumText);
  // The same query, telling a reply that reports a checksum error (Bad) from
  // one that says nothing of it or does not come (NoReply; a failed query is
  // reported).
  enum class Checksum { Good, Bad, NoReply };
  Checksum CheckChecksum(char* checksumText);
  // True when a reply was read into eventText (at least kEventTextSize
  // bytes); a longer reply is cut to fit.
  bool QueryEventMessage(char* eventText);
  // Erases the range that the .LOD body at the file's position describes.
  // length receives the erase length. True: erased without event.
  bool EraseFlash(std::int32_t& length, std::FILE* body);
  // 0xC4FF: firmware and hardware versions. False (all 0xFFFF) on failure,
  // not reported.
  bool ReadVersions();
  // 0xC6FF and 0xC5FF: the serial number. False (0xFFFFFFFF) on failure,
  // not reported.
  bool ReadSerialNumber();

 private:
  ModuleIdentity& module_;
};

// Switches the module of a session into its debugger. False on failure
// (shown).
bool SetDebugMode(ViSession session);
// True when the event text reports an empty queue; otherwise shows it.
bool CheckEventMessage(const char* eventText);

}  // namespace tavrel
