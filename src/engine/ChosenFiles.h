// The files one run of a command has chosen. An archive file must differ
// from every other archive and every firmware file of the run (the same
// file by identity, links seen through): writing it would otherwise destroy
// a file that the run still needs, or the archive made just before.
#pragma once

#include <string>
#include <vector>

#include "engine/CommandFileDialogs.h"

namespace tavrel {

class ChosenFiles {
 public:
  // The command's file dialog. A name that clashes with what the run chose
  // before is refused with a message naming it, and the dialog opens again.
  FileChoice Ask(CommandFile use, const SelectedModule& module);

 private:
  bool Clashes(CommandFile use, const std::string& path) const;

  std::vector<std::string> archives_;
  std::vector<std::string> firmware_;
};

}  // namespace tavrel
