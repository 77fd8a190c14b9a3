// Faults a simulated module can be told to show, so that the program's
// failure paths can be exercised without broken hardware.
#pragma once

#include <cstdint>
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
  bool heldByOther = false;   // another application holds the module locked

  bool Any() const { return !(*this == Faults{}); }
  bool operator==(const Faults&) const = default;
};

}  // namespace tavrel::sim
