// Where the settings file of the whole system lives. Fixed when the program
// is built (/etc/tavrel/tavrel.conf unless the build says otherwise), never
// taken from the environment: it holds the access codes that a user must
// not be able to lower.
#pragma once

namespace tavrel {

const char* SystemSettingsPath();

}  // namespace tavrel
