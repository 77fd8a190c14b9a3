// What the user asked for beyond the commands themselves: read each written
// image back, put the archive back after a failed load, or only rehearse a
// run. Set by the front end before a command runs; all off by default, and
// then the commands do exactly what they always did.
#pragma once

namespace tavrel {

struct WriteChecks {
  bool verify = false;            // read back and compare after every write
  bool restoreOnFailure = false;  // archive and load: send the archive back after a failed load
  bool dryRun = false;            // every check, no erase, burn or archive write
};

// Thread: the core's, touched by the thread that runs the core (the GUI's
// worker while a job is in hand); the GUI thread reads it only between jobs.
WriteChecks& CurrentWriteChecks();

}  // namespace tavrel
