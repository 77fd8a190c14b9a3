// The maker's own 12-bit VXI manufacturer ID. Discovery and the lists
// compare against it; the demo's TAVREL.DAT and the simulator use the same.
#pragma once

namespace tavrel {

constexpr int MAKER_VXI_ID = 4020;  // 0xFB4

}  // namespace tavrel
