// The archive read: a .LOD header describing the module, then the module's
// whole image as it answers "ARCH?".
#pragma once

#include <cstdio>
#include <string>

#include "instrument/ModuleIdentity.h"
#include "instrument/TransferResult.h"

namespace tavrel {


// What an archive does to a file already at its path: a name the user chose
// (and was asked about) is replaced; a name the program chose itself must
// stay new, whoever made a file under it meanwhile.
enum class ExistingArchive { Replace, Keep };

class ArchiveReader {
 public:
  explicit ArchiveReader(ModuleIdentity& module) : module_(module) {}

  // Writes an archive of the module to path: a header, then the image the
  // module sends for "ARCH?". path gets the archive only when it is whole
  // (its body passes the .LOD body check); on every failure what was at
  // path stays as it was. nomenclature: the database's name of the module, may
  // be null. Done or Failed (reported; a file that cannot be written is
  // named with the reason).
  TransferResult ArchiveInstToFile(const std::string& path, const char* nomenclature,
                                   ExistingArchive existing = ExistingArchive::Replace);
  // Appends the reply to "ARCH?" to file, which becomes shownPath (named
  // when it cannot be written). timedOut tells that the reply ended in a
  // time-out past 2000000 bytes, to be accepted only when the body is
  // whole. Done, Failed or Interrupted, each reported.
  TransferResult ReadArchiveData(std::FILE* file, const std::string& shownPath, bool& timedOut);

 private:
  ModuleIdentity& module_;
};

}  // namespace tavrel
