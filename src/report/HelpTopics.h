// Topic numbers of the help file. HelpContext holds one of these while a
// dialog is open; the main window's Help command opens it.
#pragma once

#include <vector>

namespace tavrel {

enum HelpTopic : int {
  kHelpTopicPassword = 136,         // password dialog
  kHelpTopicBuildInformation = 137, // build information dialog
  kHelpTopicSerialOption = 140,     // serial number & option word dialog
  kHelpTopicContents = 1000,
  kHelpTopicLoading = 1010,         // F1 in the question before a load
  kHelpTopicGeneral = 1060,         // F1 when no dialog names a topic
  kHelpTopicArchiveProgress = 1160, // F1 in the archive progress dialog
  kHelpTopicOptionSelect = 1180,    // option selection check boxes
  kHelpTopicOptionStrings = 1190,   // option strings editor
};

// Every topic number the program can open: the ones above and the error
// groups that the error dialogs select.
std::vector<int> HelpTopicsInUse();

// The topic that F1 opens now: HelpContext, or the general topic when none.
int CurrentHelpTopic();

}  // namespace tavrel
