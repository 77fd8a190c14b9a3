// One answer to "is this a sound load image for this model?", for whoever
// chooses files for modules: the checks a load makes before any erase.
#pragma once

#include <cstdint>
#include <string>

namespace tavrel {

struct LoadImageVerdict {
  // The message a load of the file would end with; 0 when sound.
  unsigned code = 0;
  // What is shown beside the message: the path (151, 187), "Line N:
  // reason" (185), the model disagreement (153); may be empty.
  std::string reason;
  bool Sound() const { return code == 0; }
};

// The file is a regular file with a header that reads, its body passes the
// load's body checks, and its header and its parameter block both name
// model. Each message is shown as a load shows it.
LoadImageVerdict CheckLoadImage(const std::string& path, std::uint16_t model);

}  // namespace tavrel
