// The writes that the history file shows begun and not yet closed: no end
// record of their own and no later write of the module that completed.
// Found without reading every record at each start: what a scan found is
// kept beside the history file (<history>.open-writes) with the place in
// the file it got to, and the next scan reads only the records after that
// place. The history file stays the only truth: a place that no longer
// fits it (the file was replaced, cut short or edited) is ignored and the
// whole file is read again; a kill at any moment leaves at worst a place
// before the records that followed it, which are then read.
#pragma once

#include <string>
#include <vector>

namespace tavrel {

// Where the scan keeps what it found for the next start.
std::string OpenWritesPath(const std::string& historyPath);

// The first record of each open write, as the history file holds it, in
// file order; whether the run that began it is still at it is not looked
// at. Empty when there are none or the file cannot be read.
std::vector<std::string> OpenHistoryWrites(const std::string& historyPath);

}  // namespace tavrel
