// The firmware commands as a test runs them: on the upper list's rows that
// the scripted port highlights, with the options the test set, as the window
// runs them on its highlighted rows.
#pragma once

#include <optional>
#include <vector>

#include "engine/BatchReport.h"
#include "engine/RunOptions.h"

namespace tavrel {

class CTavrelApp;

// The options the shortcuts run with; a test that changes them puts them
// back (TestRunOptions() = {}).
RunOptions& TestRunOptions();

// The device indices of the scripted port's highlighted rows, in list order.
std::vector<int> HighlightedTargets();

BatchReport OnLoadFirmware(CTavrelApp& app);
BatchReport OnArchiveFirmware(CTavrelApp& app);
BatchReport OnRestoreFirmware(CTavrelApp& app);
BatchReport OnArchiveAndLoad(CTavrelApp& app);
BatchReport OnChecksum(CTavrelApp& app);
BatchReport OnChangeSerialNumber(CTavrelApp& app);

// RunCommand and IsCommandEnabled on the highlighted rows.
std::optional<BatchReport> RunCommand(CTavrelApp& app, unsigned command);
bool IsCommandEnabled(const CTavrelApp& app, unsigned command);

}  // namespace tavrel
