/*
 * Reads position text into a PositionSpec and tests it against a module's frame and slot. Text
 * that starts with a digit is a bare slot. Otherwise it must be "MF" or "Exp-N", then "/Slot-N",
 * with letters in any case and nothing after.
 */
#include "cli/PositionArgument.h"

#include <cctype>

namespace tavrel::cli {

namespace {

// A decimal number of at most four digits (no position comes near that).
bool ReadNumber(const std::string& text, std::size_t& at, int& value) {
  const std::size_t start = at;
  value = 0;
  // Stops after four digits; a fifth digit then fails the call, so "12345" is refused rather than
  // read as 1234.
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) &&
         at - start < 4) {
    value = value * 10 + (text[at] - '0');
    ++at;
  }
  return at > start && (at == text.size() || !std::isdigit(static_cast<unsigned char>(text[at])));
}

bool TakeWord(const std::string& text, std::size_t& at, const std::string& word) {
  // at never exceeds the size, so the subtraction cannot wrap.
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) !=
        std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  }
  at += word.size();
  return true;
}

}  // namespace

std::optional<PositionSpec> ParsePosition(const std::string& text) {
  PositionSpec spec;
  std::size_t at = 0;
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
    // Trailing text is refused: "3x" reads 3 but leaves at short of the end.
    if (!ReadNumber(text, at, spec.slot) || at != text.size()) return std::nullopt;
    return spec;
  }
  spec.hasFrame = true;
  if (TakeWord(text, at, "MF")) {
    spec.frame = 0;
  } else if (TakeWord(text, at, "Exp-")) {
    // "Exp-0" is refused; frame 0 is written "MF".
    if (!ReadNumber(text, at, spec.frame) || spec.frame < 1) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!TakeWord(text, at, "/Slot-")) return std::nullopt;
  if (!ReadNumber(text, at, spec.slot) || at != text.size()) return std::nullopt;
  return spec;
}

bool PositionNames(const PositionSpec& spec, bool multiFrame, int frame, int slot) {
  if (slot != spec.slot) return false;
  if (spec.hasFrame) return frame == spec.frame;
  return !multiFrame;
}

}  // namespace tavrel::cli
