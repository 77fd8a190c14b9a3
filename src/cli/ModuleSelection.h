// Which entries of the upper list the -m positions name: the modules a
// command acts on, in list order. Only the upper list holds targets.
#pragma once

#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/TargetModule.h"
#include "engine/InstrumentLists.h"

namespace tavrel {
class DevArray;
}

namespace tavrel::cli {

// The named entries in list order; false with a message naming the
// position when one is not in the upper list or two name the same module.
bool SelectModules(const std::vector<ModuleRequest>& requests, const InstrumentLines& lines,
                   const DevArray& devices, std::vector<TargetModule>& selected,
                   std::string& error);

// The entry of the lower list that a position names (a bare slot only on a
// system of one frame); -1 when none.
int LowerListEntry(const std::string& position, const InstrumentLines& lines,
                   const DevArray& devices);

// The position of a list line as the list shows it.
std::string ShownPosition(const ListLine& line);

}  // namespace tavrel::cli
