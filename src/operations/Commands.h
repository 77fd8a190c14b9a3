// The commands of the Execute and Edit menus and the password command. Each
// acts on the highlighted modules of the upper list and reports everything
// itself. The firmware commands are plans for the batch runner.
#pragma once

namespace tavrel {

class CTavrelApp;
struct CommandPlan;

void OnArchiveAndLoad(CTavrelApp& app);      // 32778
void OnLoadFirmware(CTavrelApp& app);        // 32779
void OnArchiveFirmware(CTavrelApp& app);     // 32780
void OnRestoreFirmware(CTavrelApp& app);     // 32781
void OnChecksum(CTavrelApp& app);            // 32782
void OnPassword(CTavrelApp& app);            // 32784 and 32786
void OnBuildLodFile(CTavrelApp& app);        // 32788
void OnChangeSerialNumber(CTavrelApp& app);  // 32792

const CommandPlan& ArchiveAndLoadPlan();
const CommandPlan& LoadFirmwarePlan();
const CommandPlan& ArchiveFirmwarePlan();
const CommandPlan& RestoreFirmwarePlan();
const CommandPlan& ChangeSerialPlan();

}  // namespace tavrel
