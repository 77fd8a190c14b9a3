// The Build LOD file command: the build information dialog, then the
// HEX-to-LOD writer.
#pragma once

#include <string>

namespace tavrel {

class BuildLodForm;

// Shows the build information dialog and, after OK, writes the file, then
// says which file it wrote. Failures show their own message and the dialog
// opens again with every entry kept, until the build succeeds or Cancel.
void BuildLodFileCommand();

// "Build of LOD file complete.\n\nFile written: <path>".
std::string LodWrittenText(const std::string& path);
// The information beep, then that text in a box owned by the main window,
// caption "Tavrel", OK only.
void ReportLodWritten(const std::string& path);

// Writes the .LOD file that an accepted form describes (lodfile/HexToLod.h).
bool WriteLodFromHex(const BuildLodForm& form);

}  // namespace tavrel
