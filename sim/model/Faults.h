// Faults a simulated module can be told to show, so that the program's
// failure paths can be exercised without broken hardware.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace tavrel::sim {

// The Nth access of one kind fails with an I/O error or a time-out.
struct AccessFault {
  std::uint32_t nth = 0;    // 0: no fault; counted from 1 per process
  bool timeout = false;     // VI_ERROR_TMO instead of VI_ERROR_IO
  bool persistent = false;  // every access from the Nth on fails

  bool Active() const { return nth > 0; }
  bool Hits(std::uint32_t count) const { return nth > 0 && (count == nth || (persistent && count > nth)); }
  bool operator==(const AccessFault&) const = default;
};

// A command's reply replaced by other text: the text repeated up to length
// bytes when length is larger than it (an over-long reply), else as it is.
// An empty text without a length is a reply of no bytes at all.
struct ReplyFault {
  std::string text;
  std::uint32_t length = 0;

  std::string Reply() const {
    if (length <= text.size() || text.empty()) return text;
    std::string reply;
    while (reply.size() < length) reply += text;
    reply.resize(length);
    return reply;
  }
  bool operator==(const ReplyFault&) const = default;
};

// The commands whose reply a ReplyFault can replace; "ARCH? base,len" is
// the query of a flash range (the parameter block).
inline constexpr const char* kReplyFaultCommands[] = {"ID?", "CHKS?", "EVMSG?", "ARCH? base,len"};

// viSetAttribute of one attribute fails (VI_ERROR_NSUP_ATTR_STATE) on the
// counted settings of it.
struct SetAttributeFault {
  std::uint32_t attribute = 0;  // 0: no fault
  AccessFault access;

  bool Active() const { return attribute != 0 && access.Active(); }
  bool operator==(const SetAttributeFault&) const = default;
};

// Watching a module's accesses from outside, for tests that must act at a
// known step: the counts written to files, or a stop before one access.
struct AccessWatch {
  std::uint32_t pauseWrite = 0;  // before the Nth viWrite (0: never)
  std::uint32_t pauseRead = 0;   // before the Nth viRead (0: never)
  bool count = false;            // write the counts of every kind to files

  bool operator==(const AccessWatch&) const = default;
};

struct Faults {
  bool noWriteReady = false;  // Write Ready never rises in the Response register
  bool errStuckClear = false; // ERR* stays clear: every word-serial command looks failed
  bool noIdReply = false;     // "ID?" gets no answer
  AccessFault write;          // viWrite
  AccessFault read;           // viRead
  AccessFault registers;      // viIn16 / viOut16
  std::string eraseEvent;     // "ERASE" raises this event instead of erasing
  std::string burnEvent;      // a burn raises this event when it ends
  std::int64_t archiveStallAfter = -1;  // "ARCH?" reply stops after this many bytes
  // A burn leaves the byte at this address erased (it reads FF) and says
  // nothing: only reading the image back finds it. -1: none.
  std::int64_t lostByte = -1;
  bool heldByOther = false;   // another application holds the module locked
  std::map<std::string, ReplyFault> replies;  // by command, see kReplyFaultCommands
  SetAttributeFault setAttribute;             // viSetAttribute
  std::uint32_t writeReadyDelayMs = 0;  // Write Ready rises this long after a word-serial command
  AccessWatch watch;

  // The byte a burn of count bytes at address must leave erased, if any.
  bool LosesByteIn(std::uint64_t address, std::size_t count) const {
    return lostByte >= 0 && static_cast<std::uint64_t>(lostByte) >= address &&
           static_cast<std::uint64_t>(lostByte) < address + count;
  }
  bool Any() const { return !(*this == Faults{}); }
  bool operator==(const Faults&) const = default;
};

}  // namespace tavrel::sim
