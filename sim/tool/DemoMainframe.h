// The demo: a start directory Tavrel can run in (TAVREL.DAT, FIRMWARE with
// a .LOD image per product, ARCHIVE) that is also the directory of a
// two-frame simulated mainframe, plus a tavrel.conf pointing Tavrel at the
// simulator.
#pragma once

#include <string>

#include "model/SimDirectory.h"

namespace tavrel::sim {

// `libraryPath` and `toolPath` go into tavrel.conf (visa_library,
// vxi_support_library, resource_manager). Throws DescriptionError.
void WriteDemoMainframe(const SimDirectory& directory, const std::string& libraryPath,
                        const std::string& toolPath);

// What a user of the demo needs to reach every access level: each level's
// start option and its code (the shipped ones, whose hashes the demo's
// tavrel.conf holds). A demo is for trying every command, so the codes are
// said in the open.
std::string DemoAccessCodesText();

}  // namespace tavrel::sim
