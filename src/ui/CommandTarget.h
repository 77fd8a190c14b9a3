// What the main window asks about the commands it does not run itself (the
// firmware commands, the password and edit commands): whether each is
// enabled when its menu opens, and to run it.
#pragma once

namespace tavrel {

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  virtual bool IsCommandEnabled(unsigned command) = 0;
  virtual void RunCommand(unsigned command) = 0;
};

}  // namespace tavrel
