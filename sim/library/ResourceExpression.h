// VISA resource expressions as viFindRsrc takes them: "?*INSTR",
// "VXI?*::INSTR", "VXI[0-9]::24::INSTR", "(VXI|GPIB-VXI)?*".
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tavrel::sim {

// ? one character, * zero or more of the one before, + one or more,
// [list] and [^list], | alternatives, ( ) groups, \ takes the next
// character literally; matching ignores letter case and covers the whole
// name. Attribute expressions ("{...}") are not supported.
class ResourceExpression {
 public:
  // nullopt when the expression is malformed.
  static std::optional<ResourceExpression> Compile(const std::string& expression);
  bool Matches(const std::string& name) const;

 private:
  struct Pattern;
  explicit ResourceExpression(std::shared_ptr<const Pattern> pattern) : pattern_(std::move(pattern)) {}
  std::shared_ptr<const Pattern> pattern_;
};

}  // namespace tavrel::sim
