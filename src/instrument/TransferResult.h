// How a firmware transfer (archive read, firmware send) ended.
#pragma once

namespace tavrel {

enum class TransferResult {
  Done,
  Failed,       // reported
  NoBuffer,     // no send buffer could be had (not reported)
  Interrupted,  // an interruption was asked for; the rest was not moved
};

}  // namespace tavrel
