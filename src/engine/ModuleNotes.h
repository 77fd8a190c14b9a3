// What a command says about one module beside its outcome, and how a
// module's answers in the first pass settle it.
#pragma once

#include <string>

#include "engine/CommandSpec.h"
#include "engine/ModuleValues.h"

namespace tavrel {

inline constexpr char kNoteNoFile[] = "no file chosen";
inline constexpr char kNoteDeclined[] = "left out";
inline constexpr char kNoteSerialUnreadable[] = "serial number could not be read";
inline constexpr char kNoteFileRefused[] = "file refused";
inline constexpr char kNoteRunCancelled[] = "the run was cancelled";
inline constexpr char kNoteArchiveInterrupted[] =
    "archive interrupted, the instrument is unchanged and no archive was written";
inline constexpr char kNoteBurnInterrupted[] = "burn interrupted, the instrument may be unusable";
inline constexpr char kNoteNoValidFirmware[] =
    "holds no valid firmware; its archive goes in only when recovery is confirmed";

// "burn interrupted, restore from ARCHIVE/X.LOD" and the like.
std::string BurnInterruptedRestoreFrom(const std::string& archive);
std::string LoadFailedRestoreFrom(const std::string& archive);

// A module the user left out is skipped; one that cannot be written as
// asked has failed. Accepted makes the plan ready for the second pass.
PlanAnswer AnswerWithValues(ModuleAnswer answer, ModulePlan plan);

}  // namespace tavrel
