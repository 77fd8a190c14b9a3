// Where the simulator's faults hit the demo mainframe's MF/Slot-1 (XQV4051),
// shared by the tests that plant them.
#pragma once

namespace tavrel::test {

// The demo's XQV4051 image programs 23 at this address; lose-byte leaves it
// erased.
inline constexpr char kLostByte[] = "0x04020100";

// The module's write that carries the first block of the body in an
// archive and load: after those of the scan, "CHKS?", "ARCH?", "ERASE",
// "EVMSG?" and "BURN ".
inline constexpr char kArchiveLoadBurnBlockWrite[] = "10";

}  // namespace tavrel::test
