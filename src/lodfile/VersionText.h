// The firmware version as the build dialog takes it: "major.minor", each a
// decimal number from 0 to 255.
#pragma once

#include <string>

namespace tavrel {

// Message 157 for a text that is not two numbers around a point, 158 for a
// number above 255; major and minor are set only on success.
bool ParseVersion(const std::string& text, int& major, int& minor);

// The same without showing it: 0, or the code of the message that refuses
// the text.
unsigned ReadVersion(const std::string& text, int& major, int& minor);

}  // namespace tavrel
