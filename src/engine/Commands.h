// The commands of the Execute and Edit menus and the password command. The
// firmware commands are specs for the batch runner (BatchRunner.h), which
// runs them on the modules a front end names; the others act on their own.
#pragma once

namespace tavrel {

class CTavrelApp;
struct CommandSpec;

void OnPassword(CTavrelApp& app);            // 32784 and 32786
void OnBuildLodFile(CTavrelApp& app);        // 32788

const CommandSpec& ArchiveAndLoadSpec();
const CommandSpec& LoadFirmwareSpec();
const CommandSpec& ArchiveFirmwareSpec();
const CommandSpec& RestoreFirmwareSpec();
const CommandSpec& ChangeSerialSpec();
const CommandSpec& ChecksumSpec();

// The firmware command of a menu identifier; null for any other.
const CommandSpec* FirmwareCommandSpec(unsigned command);

}  // namespace tavrel
