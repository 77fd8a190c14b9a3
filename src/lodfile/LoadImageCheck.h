// One answer to "is this a sound load image for this model?", for whoever
// chooses files for modules: the checks a load makes before any erase.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "report/Diagnostic.h"

namespace tavrel {

class BodySummary;
class CFileHeader;

// The whole-image checks a write makes before any erase, on a file that
// stands at its first body byte: the body as a module takes it (185 with
// the line and the reason, 170 when a read fails), then the model its
// parameter block names, which must be the header's and, when given, the
// module's (153 with the reason), then the header's FW_VERSION against the
// block's version (184 or 153 with the reason, load images only). Each
// failure shows its message. summary
// receives the body's records; the file is left wherever reading stopped.
bool CheckWholeImage(std::FILE* file, const CFileHeader& header,
                     std::optional<std::uint16_t> moduleModel, BodySummary& summary);
// The same checks without showing anything: the first fault, or none.
Diagnostic WholeImageFault(std::FILE* file, const CFileHeader& header,
                           std::optional<std::uint16_t> moduleModel, BodySummary& summary);

struct LoadImageVerdict {
  // The message a load of the file would end with; 0 when sound.
  unsigned code = 0;
  // What is shown beside the message: the path (151, 187), "Line N:
  // reason" (185), the model disagreement (153); may be empty.
  std::string reason;
  bool Sound() const { return code == 0; }
};

// The file is a regular file with a header that reads, its body passes the
// load's body checks, its header and its parameter block both name model,
// and its header's version is its block's. Each message is shown as a load
// shows it.
LoadImageVerdict CheckLoadImage(const std::string& path, std::uint16_t model);

}  // namespace tavrel
