// What a load's question tells beside its own sentence: the file, and the
// module's firmware version now and once the file is loaded, so that the
// answer is given knowing what changes.
#pragma once

#include <string>

namespace tavrel {

struct SelectedModule;

// "\n\nFile: <path>\nMF/Slot-1: firmware 2.3 now, 2.4 once loaded."
// A version that cannot be read is said to be unknown.
std::string LoadQuestionDetail(const SelectedModule& module, const std::string& firmwarePath);

}  // namespace tavrel
