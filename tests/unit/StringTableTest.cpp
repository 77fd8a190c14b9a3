/*
 * Checks the program's string table through LoadString and LoadStringText. Each listed identifier
 * must give its exact text, and the message codes must match the texts below the command
 * identifiers in both directions. Identifiers with no entry give a null text or an empty string.
 * LoadStringText returns a C string pointer, null when the identifier has none, and LoadString
 * returns a std::string, empty for an unknown identifier.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "report/MessageCode.h"
#include "report/StringTable.h"

namespace tavrel {
namespace {

// Every text the program shows by code, exactly as the users know them.
TEST(StringTable, EveryCodeHasItsExactText) {
  // One identifier and the full text it must give, byte for byte, including the \n line breaks and
  // the doubled blanks.
  struct Case {
    unsigned id;
    const char* text;
  };
  // Identifiers 129 to 185 are message codes with gaps, so 133, 134, 136, 140, 146, 162, 167, 179,
  // 182 and 183 have no row. Those from 32778 up lie above 32768, so the second test leaves them
  // out of the code check. 171 and 172 share one text, so a text alone does not tell which code it
  // belongs to.
  const Case cases[] = {
      {129, "Error while reading .DAT file.\n\nYou will not be able to move instruments to the "
            "selected list box."},
      {130, "Out of memory\n\nClose any other open applications."},
      {131, "Unable to open file 'TAVREL.DAT'.\n\nMake sure the file is in the same directory "
            "as this program."},
      {132, "Syntax error in file 'TAVREL.DAT'"},
      {135, "An error occured while writing the \".LOD\" file."},
      {137, "No instruments where found"},
      {138, "You have more VXI instruments then the program can handle\n\nRemove some "
            "instruments and try again"},
      {139, "An error occured while building the list of found instruments.\nThe error maybe "
            "instrument or slot zero controller related."},
      {141, "An error occurred while doing a 16 bit word serial input."},
      {142, "An error occurred while doing a word serial 16 bit output."},
      {143, "A word serial operation timed out."},
      {144, "An open of an instrument failed."},
      {145, "A call to the VTL GetAttribute function failed."},
      {147, "Error while loading string, the executable file may be corrupted."},
      {148, "A write to the instrument failed."},
      {149, "An error occured while reading from the instrument."},
      {150, "A call to viSetAttribute failed."},
      {151, "Unable to open or create file."},
      {152, "An error occurred while writing the archive file."},
      {153, "The file does not match the instrument.\nEither the serial number or model ID is "
            "incorrect."},
      {154, "The entered numeric value includes a letter other then '0' - '9'.\n\nReenter the "
            "value."},
      {155, "The value entered must be between 0 and 65535 decimal.\nOr x0 and xFFFF "
            "hexidecimal."},
      {156, "The entered number value included letter other then '0' through '9'\nand 'A' "
            "through 'F'."},
      {157, "The version string is missing one of its fields,\nor is missing the period."},
      {158, "Either the major or minor version value is to large.\n\nValues must be between 0 "
            "and 255."},
      {159, "The file has one or more bad records."},
      {160, "An error occured while sending a command to the instrument."},
      {161, "The instrument failed to response to an 'EVMSG?'."},
      {163, "An error occured while reading the file."},
      {164, "First character must be an alpha character"},
      {165, "Serial Number digits cannot be greater than 4194303"},
      {166, "Error invalid serial number."},
      {168, "Error occurred while burning firmware.\n\nThe instrument maybe unusable."},
      {169, "The specified Hex file does not exist."},
      {170, "An error occured while writing the file."},
      {171, "Internal Error"},
      {172, "Internal Error"},
      {173, "Unable to load menu.\n\nThe executable file may be damaged."},
      {174, "Unable to load bitmap."},
      {175, "Out of system resources.\nClose one or more other Windows programs."},
      {176, "The instrument has no serial number.\nSet the instrument's serial number before "
            "proceeding."},
      {177, "The follow status message was received from the instrument."},
      {178, "Unable to create a temporary file needed for this operation."},
      {180, "The selected file does not match the selected instrument."},
      {181, "Unable to lock instrument, it is in use by another application."},
      {184, "The firmware image file (.LOD) has a syntax error in its header."},
      {185, "The firmware LOD file is damaged.  The firmware will not be loaded."},
      {32785, "Tavrel - Warning"},
      {32787, "Tavrel - Error"},
      {32788, "Builds a LOD file from a HEX file ."},
      {32789, "Archive File (*.LOD)|*.LOD||"},
      {32790, "Hex firmware file (*.HEX)|*.HEX||"},
      {32791, "Do you really want to load the selected software into the instrument."},
      {32792, "Show change serial number dialog"},
      {32793, "LOD file for instrument based on different VXI-Kestrel version."},
      {32794, "LOD file has badly built header.  Start or end address is bad."},
      {32778, "Archive firmware and load new firmware."},
      {32779, "Load new firmware in the instrument"},
      {32780, "Save the instrument's firmware as an archive"},
      {32781, "Load the instrument's firmware from an archive"},
      {32782, "Perform a check sum on the instrument"},
  };
  // LoadString gives a std::string, so EXPECT_EQ compares the whole text rather than pointers; the
  // streamed id names the failing row.
  for (const auto& c : cases) EXPECT_EQ(LoadString(c.id), c.text) << "string " << c.id;
}

// The message codes and the messages of the table are the same set: every
// code has a text, and every message below the command identifiers has a code.
TEST(StringTable, EveryMessageCodeHasATextAndEveryMessageACode) {
  // An empty text counts as missing, just like a null pointer, so each code needs real content.
  for (const MessageCode code : kAllMessageCodes) {
    const char* text = LoadStringText(code);
    EXPECT_TRUE(text != nullptr && *text != '\0') << code;
  }
  // Identifiers from here up hold texts that are no message codes (32778 to 32794 above), so the
  // reverse check stops below this value.
  constexpr unsigned kFirstCommandId = 32768;
  // Scans all 32768 identifiers below the command range, so a text at any of them that has no
  // kAllMessageCodes entry fails with that id.
  for (unsigned id = 0; id < kFirstCommandId; ++id) {
    // A null text means the identifier has no entry, and only identifiers with an entry need a
    // code.
    if (LoadStringText(id) == nullptr) continue;
    EXPECT_NE(std::find(std::begin(kAllMessageCodes), std::end(kAllMessageCodes), id),
              std::end(kAllMessageCodes))
        << id;
  }
}

// 128 lies just below the first code and 179 in the gap between 178 and 180, so neither has an
// entry. 99999 is above every listed identifier, and the std::string form turns the missing entry
// into an empty string rather than a null.
TEST(StringTable, UnknownIdentifierHasNoText) {
  EXPECT_EQ(LoadStringText(128), nullptr);
  EXPECT_EQ(LoadStringText(179), nullptr);
  EXPECT_EQ(LoadString(99999), "");
}

}  // namespace
}  // namespace tavrel
