// What every fuzz target shares: a silent user-interface port that keeps the
// codes of the messages shown, a scratch folder for the readers that take a
// path, the pieces of one input, and the check that stops the run when a
// round trip does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::fuzz {

// Installs the silent port (once) and forgets the codes of the last input.
// Every target calls it first.
void BeginInput();

// What the option strings editor is given next: OK with these texts (bit n
// takes texts[n]); without it the editor is cancelled. BeginInput forgets it.
void AnswerOptionStrings(std::vector<std::string> texts);

// Codes of the error dialogs shown since BeginInput, in order.
const std::vector<unsigned>& ShownCodes();

// A folder of this process below the temporary directory, removed at exit.
const std::string& ScratchDir();
// ScratchDir()/name holding exactly bytes.
std::string WriteScratchFile(const std::string& name, std::string_view bytes);
std::string ReadWholeFile(const std::string& path);

// Stops the run with what failed: the input that got here is a finding.
[[noreturn]] void Fail(const std::string& what);
inline void Check(bool condition, const std::string& what) {
  if (!condition) Fail(what);
}

// Takes an input apart: leading bytes as small numbers, then pieces cut at a
// separator byte, so that the fuzzer can change one field without moving
// the others.
class InputPieces {
 public:
  InputPieces(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t Byte();             // 0 once the input is used up
  std::uint32_t Word32();          // four bytes, most significant first
  // Text up to the next separator (not included) or the end.
  std::string Piece(char separator = '\x1F');
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};

}  // namespace tavrel::fuzz

// The entry point that libFuzzer calls and the replay program calls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
