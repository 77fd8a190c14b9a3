/*
 * Holds the single process-wide WriteChecks, created on first use with every check off.
 */
#include "operations/WriteChecks.h"

namespace tavrel {

WriteChecks& CurrentWriteChecks() {
  static WriteChecks checks;
  return checks;
}

}  // namespace tavrel
