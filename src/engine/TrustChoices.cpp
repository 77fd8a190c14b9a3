/*
 * Holds the process's single TrustChoices, created on the first call and shared by every caller.
 */
#include "engine/TrustChoices.h"

namespace tavrel {

TrustChoices& CurrentTrustChoices() {
  static TrustChoices choices;
  return choices;
}

}  // namespace tavrel
