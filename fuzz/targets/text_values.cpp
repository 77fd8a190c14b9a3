// Serial numbers, option words and versions as typed. Each text is parsed;
// a value that parses is written in its text form and must parse back to
// the same value.
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "lodfile/OptionWordText.h"
#include "lodfile/VersionText.h"
#include "forms/SerialNumberParse.h"
#include "forms/SerialOptionForm.h"
#include "values/SerialNumber.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  fuzz::BeginInput();
  fuzz::InputPieces pieces(data, size);
  const std::uint8_t which = pieces.Byte();
  const std::string text = pieces.Piece('\n');

  if (which % 3 == 0) {
    std::string serialText = text;
    std::uint32_t value = 0;
    if (ParseSerialNumber(serialText, value)) {
      // 0 means no serial number: a text that parses must not give it.
      fuzz::Check(value != 0 && value != 0xFFFFFFFFu, "a serial number text parses to none");
      std::string again = SerialNumberToText(value);
      fuzz::Check(!again.empty(), "a parsed serial number has no text");
      std::uint32_t back = 0;
      fuzz::Check(ParseSerialNumber(again, back) && back == value,
                  "serial number " + again + " does not read back");
    } else {
      fuzz::Check(fuzz::ShownCodes().size() == 1, "a refused serial number without one message");
    }
  } else if (which % 3 == 1) {
    std::uint16_t value = 0;
    const unsigned code = ReadOptionWord(text, value);
    if (code == 0) {
      std::uint16_t back = 0;
      fuzz::Check(ReadOptionWord(OptionWordText(value), back) == 0 && back == value,
                  "option word " + OptionWordText(value) + " does not read back");
    } else {
      fuzz::Check(code == 154 || code == 155 || code == 156, "an unknown option word code");
    }
  } else {
    int major = -1, minor = -1;
    if (ParseVersion(text, major, minor)) {
      fuzz::Check(major >= 0 && major <= 255 && minor >= 0 && minor <= 255, "a version out of range");
      const std::string again = std::to_string(major) + "." + std::to_string(minor);
      int backMajor = -1, backMinor = -1;
      fuzz::Check(ParseVersion(again, backMajor, backMinor) && backMajor == major && backMinor == minor,
                  "version " + again + " does not read back");
    }
  }
  return 0;
}
