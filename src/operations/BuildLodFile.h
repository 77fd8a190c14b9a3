// The Build LOD file command: turns the tool chain's .HEX output into a
// loadable .LOD image with a load-image header.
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

// Writes the .LOD file that an accepted form describes: the header, then the
// HEX file's text read as text (CR LF to LF, up to a Ctrl-Z). Replaces an
// existing output file; an output file already begun stays after a later
// failure. Nothing is written when the header cannot be, when the HEX file
// is not a regular file that opens, or when the output is the HEX file itself
// or exists and is not a regular file. False after the failure's message.
bool WriteLodFromHex(const BuildLodForm& form);

}  // namespace tavrel
