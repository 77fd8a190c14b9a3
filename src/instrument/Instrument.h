// One found VXI instrument: its VISA session, identity, versions and debug
// state, and the operations that talk to it (the word-serial channel and the
// module command set).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "visa/VisaTypes.h"

namespace tavrel {

// Which scan fills a record: the first scan on the Vilk controller only
// switches message-based modules into their debugger.
enum class ScanPass { Normal, VilkFirst };

// Sizes of the buffers the command operations fill.
constexpr std::size_t kParameterBlockSize = 78;  // 77 bytes of block + 1
constexpr std::size_t kChecksumTextSize = 128;
constexpr std::size_t kEventTextSize = 101;

class CInstrument {
 public:
  // Room for a resource name, terminator included.
  static constexpr std::size_t kNameSize = 64;
  // Default record time-out, set each time a record is filled.
  static constexpr std::int32_t kDefaultTimeoutMs = 20000;

  // A record that names no module.
  CInstrument();
  // Copying copies every member, session and flags included; sessions are
  // never closed by a record (they end with the resource-manager session).
  CInstrument(const CInstrument&) = default;
  CInstrument& operator=(const CInstrument&) = default;
  ~CInstrument() = default;

  // --- identity (filled by Init) -----------------------------------------
  std::int32_t timeout = kDefaultTimeoutMs;  // ms, copied into the session before each message
  std::int32_t slotnum = -1;                 // -1: none, failed, or the slot-0 controller
  std::int32_t framenum = -1;                // 0 main frame, 1.. expansion frames
  char devname[kNameSize] = {};              // VISA resource name
  std::uint16_t fwmajor_ver = 0xFFFF;
  std::uint16_t fwminor_ver = 0xFFFF;
  std::uint16_t hwmajor_ver = 0xFFFF;
  std::uint16_t hwminor_ver = 0xFFFF;
  std::uint32_t serialnumber = 0xFFFFFFFF;
  std::uint16_t positionKey = 0;  // framenum * 13 + slotnum; sorted as signed 16-bit
  int debugMode = 0;              // runs its debug monitor
  int messageBased = 0;           // speaks the word-serial protocol
  // Found in a system of several frames: its progress titles name the frame.
  // Set by the scan that found it.
  bool severalFrames = false;
  std::uint16_t manufactureID = 0;
  std::uint16_t modelCode = 0;
  int locked = 0;  // we hold an exclusive VISA lock
  int isOpen = 0;  // the session is open
  ViSession session = VI_NULL;

  // --- debugger state (set by TestForDebugMode) -----------------------------
  int debuggerGeneration = 0;
  int debuggerVersion = 0;
  std::uint32_t imageBase = 0;
  char imageBaseName[32] = {};

  // Copies a resource name into devname. A name that does not fit is
  // refused (false, devname unchanged), never cut into another name.
  bool SetDeviceName(const char* name);

  // Fills the record from a resource name: opens and locks the session when
  // none is open, reads position and IDs, and for a message-based module
  // its debug state, versions or parameter block. A name that does not fit
  // devname leaves the record untouched and gives false.
  bool Init(const char* resourceName, ScanPass pass);
  // 0xC4FF: firmware and hardware versions. False (all 0xFFFF) on failure.
  bool ReadVersions();
  // 0xC6FF and 0xC5FF: the serial number. False (0xFFFFFFFF) on failure.
  bool ReadSerialNumber();

  // --- word-serial channel ------------------------------------------------
  // 1 when the session is open (also when it was already), 0 when not.
  int Open(ViStatus& lockStatus);
  // 0 success, -1 failure (reported). SendMsg puts END on the last byte.
  int SendMsg(const char* message, std::uint16_t length);
  int SendMsgNoEnd(const char* message, std::uint16_t length);
  // 0 complete reply, -11 buffer filled before END, -1 failure (not
  // reported). count receives the bytes read whatever the outcome. The
  // reply is not terminated: buffer needs maxCount + 1 bytes.
  int ReadMsg(char* buffer, std::int16_t maxCount, std::uint16_t& count);
  static constexpr int kReplyLongerThanBuffer = -11;  // ReadMsg's result for a longer reply
  // Reads away what is left of a reply longer than its buffer (bounded).
  void DiscardRestOfReply();
  // 0 Write Ready seen, -1 failure (reported).
  int WaitWriteReady(std::uint16_t& response);
  // 0 success, -1 failure. answer may be null when no reply is wanted.
  int WordSerialQuery(std::uint16_t command, std::uint16_t* answer);
  double GetTimeoutSeconds() const;
  void SetTimeoutSeconds(double seconds);

  // --- command set ----------------------------------------------------------
  // 1 debug mode (sets image base), 0 not or failure (reported).
  int TestForDebugMode();
  // 1 when "*CLS" went out without an error status.
  int ClearStatus();
  // The first 77 image bytes into block (kParameterBlockSize bytes); a reply
  // without them all is 172.
  int ReadParameterBlock(std::uint8_t* block);
  // Firmware version and model code from the parameter block.
  int ReadBlockIdentity();
  // 1 when the module reports a good checksum; checksumText (at least
  // kChecksumTextSize bytes) receives the text after the first comma.
  int QueryChecksum(char* checksumText);
  // 1 when a reply was read into eventText (at least kEventTextSize bytes);
  // a longer reply is cut to fit.
  int QueryEventMessage(char* eventText);
  // Erases the range that the .LOD body at the file's position describes.
  // length receives the erase length. 1 erased without event.
  int EraseFlash(std::int32_t& length, std::FILE* body);

  // --- firmware transfers ---------------------------------------------------
  // Writes an archive of this module to path: a header, then the image the
  // module sends for "ARCH?". path gets the archive only when it is whole
  // (its body passes the .LOD body check); on every failure what was at
  // path stays as it was. nomenclature: the database's name of the module, may
  // be null. 1 ok, 0 failure (reported).
  int ArchiveInstToFile(const std::string& path, const char* nomenclature);
  // Appends the reply to "ARCH?" to file. timedOut tells that the reply
  // ended in a time-out past 2000000 bytes, to be accepted only when the
  // body is whole. 1 ok, 0 failure (reported).
  int ReadArchiveData(std::FILE* file, bool& timedOut);
  // Checks the .LOD file against the module, erases the image range and
  // burns the body. mode: kSendArchive or kSendNewFirmware (FileMatch.h).
  // 1 ok, 0 failure (reported).
  int ArchiveFileToInst(const std::string& path, int mode, int accessLevel);
  // Sends the file from its position to its end in blocks, END on the last
  // block when endOnLast. 1 ok, -1 failure (reported by the channel), -4 no
  // buffer could be had, kSendInterrupted when an interruption was asked
  // for (the rest of the file is not sent).
  static constexpr int kSendInterrupted = -5;
  int SendFileData(std::FILE* file, bool endOnLast, bool showProgress);

 private:
  int Send(const char* message, std::uint16_t length, ViBoolean end);
};

// Switches the module of a session into its debugger. 0 success, -1 failure
// (shown).
int SetDebugMode(ViSession session);
// 1 when the event text reports an empty queue; otherwise shows it, 0.
int CheckEventMessage(const char* eventText);

}  // namespace tavrel
