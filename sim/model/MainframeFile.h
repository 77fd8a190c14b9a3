// Reads and writes mainframe.yaml. A bad description is reported as a
// DescriptionError naming the file, the line and what is wrong.
#pragma once

#include <stdexcept>
#include <string>

#include "model/Mainframe.h"

namespace tavrel::sim {

class DescriptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the text of a description; `name` is used in messages.
Mainframe ParseMainframe(const std::string& text, const std::string& name);
Mainframe ReadMainframeFile(const std::string& path);

// The description as YAML, every module with all its keys.
std::string FormatMainframe(const Mainframe& mainframe);

}  // namespace tavrel::sim
