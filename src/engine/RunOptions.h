// What the user asked of one run beyond the command and its modules: read
// each written image back, put the archive back after a failed load, only
// rehearse, and where an update takes its images. Given by the front end
// with every run; all off by default, and then a command does exactly what
// it always did.
#pragma once

#include "engine/UpdateChoices.h"

namespace tavrel {

struct RunOptions {
  bool verify = false;            // read back and compare after every write
  bool restoreOnFailure = false;  // archive and load: send the archive back after a failed load
  bool dryRun = false;            // every check, no erase, burn or archive write
  // A write whose start the history file cannot take goes ahead all the
  // same; else it does not begin.
  bool withoutHistory = false;
  UpdateChoices update;
};

}  // namespace tavrel
