/*
 * Gathers the help topic numbers the program can open and picks the one F1 opens now.
 */
#include "report/HelpTopics.h"

#include <algorithm>

#include "report/ErrorReporting.h"

namespace tavrel {

std::vector<int> HelpTopicsInUse() {
  std::vector<int> topics = {kHelpTopicPassword,     kHelpTopicBuildInformation,
                             kHelpTopicSerialOption, kHelpTopicContents,
                             kHelpTopicGeneral,      kHelpTopicArchiveProgress,
                             kHelpTopicOptionSelect, kHelpTopicOptionStrings,
                             kHelpTopicLoading};
  // The error groups, taken from the rule the error dialogs use.
  for (unsigned code = 0; code <= 0xFFFF; ++code) {
    // Each code from 0 to 0xFFFF is run through the error dialogs' rule, so the list follows its
    // groups (2000 to 2050) with each added once.
    const int context = HelpContextForCode(code);
    if (context >= 0 && std::find(topics.begin(), topics.end(), context) == topics.end())
      topics.push_back(context);
  }
  // Sorted ascending, fixed topics and error groups together.
  std::sort(topics.begin(), topics.end());
  return topics;
}

int CurrentHelpTopic() {
  // Read once, so the test and the result use the same value.
  const int context = HelpContext;
  return context != 0 ? context : kHelpTopicGeneral;
}

}  // namespace tavrel
