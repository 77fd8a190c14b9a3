/*
 * Maps menu command identifiers to CTavrelApp member-function handlers by a linear scan of a
 * constant table.
 */
#include "ui/AppCommandMap.h"

#include "app/TavrelApp.h"
#include "operations/MenuTable.h"

namespace tavrel {

namespace {

struct AppCommandEntry {
  unsigned command;
  AppCommandHandler handler;
};

constexpr AppCommandEntry kAppCommands[] = {
    {ID_CHECKSUM, &CTavrelApp::OnChecksum},
    {ID_PASSWORD, &CTavrelApp::OnPassword},
    {ID_ENGINEERING_PASSWORD, &CTavrelApp::OnPassword},
    {ID_BUILD_LOD_FILE, &CTavrelApp::OnBuildLodFile},
};

}  // namespace

AppCommandHandler AppCommandHandlerFor(unsigned command) {
  for (const AppCommandEntry& entry : kAppCommands)
    if (entry.command == command) return entry.handler;
  // A command that is not listed gives nullptr, and the caller must test for it before calling.
  return nullptr;
}

}  // namespace tavrel
