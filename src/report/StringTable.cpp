/*
 * Holds every message, dialog title, file-dialog filter and status-bar prompt of the program in
 * one constant array sorted by identifier, and finds an entry by binary search. Error codes,
 * titles and prompts share a single numbering, so one identifier names one text. LoadStringText
 * returns a pointer to the text or nullptr; LoadString copies it into a std::string and gives an
 * empty one on a miss.
 */
#include "report/StringTable.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tavrel {

namespace {

// One row of the table; the identifiers run from 129 to 59393 with gaps, so they are searched for
// rather than used as an index.
struct Entry {
  // The key the table is ordered by; kTable must stay strictly ascending in it for the search to
  // work.
  unsigned id;
  // Points to a string literal, so it lives for the whole run of the program.
  const char* text;
};

// Sorted by identifier.
constexpr Entry kTable[] = {
    {129, "Error while reading .DAT file.\n\nYou will not be able to move instruments to the "
          "selected list box."},
    {130, "Out of memory\n\nClose any other open applications."},
    {131, "Unable to open file 'TAVREL.DAT'.\n\nMake sure the file is in the same directory as "
          "this program."},
    {132, "Syntax error in file 'TAVREL.DAT'"},
    {135, "An error occured while writing the \".LOD\" file."},
    {137, "No instruments where found"},
    {138, "You have more VXI instruments then the program can handle\n\nRemove some instruments "
          "and try again"},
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
    {156, "The entered number value included letter other then '0' through '9'\nand 'A' through "
          "'F'."},
    {157, "The version string is missing one of its fields,\nor is missing the period."},
    {158, "Either the major or minor version value is to large.\n\nValues must be between 0 and "
          "255."},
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
    {186, "This text is too long for the header of a .LOD file.\n\nA header line holds at "
          "most 124 characters, its name and colon included."},
    {187, "This is not a regular file."},
    {188, "The firmware image does not start at the instrument's image base.  The firmware "
          "will not be loaded."},
    {189, "The .LOD file cannot be the .HEX file it is built from.\n\nChoose another name for "
          "the .LOD file."},
    {190, "This text holds a line break or another control character.\n\nThe header of a "
          ".LOD file cannot hold it."},
    {191, "This text is empty or holds only blanks.\n\nThe header of a .LOD file needs a "
          "value here."},
    {192, "The model ID number cannot be 0.\n\nReenter the value."},
    // Messages of the archive, load and batch safeguards.
    {196, "The firmware read from the instrument is incomplete.\n\nNo archive was written; a file "
          "that was there before is unchanged."},
    {197, "The archive read was interrupted.\n\nNo archive was written; a file that was there "
          "before is unchanged."},
    {198, "The burn was interrupted.\n\nThe instrument maybe unusable."},
    {199, "The instrument's serial number could not be read.\n\nThe instrument is not loaded."},
    {200, "This file is already used by this operation.\n\nAn archive file must differ from "
          "every other archive and firmware file chosen."},
    // Messages of the signed catalogs: trusted firmware, archives kept whole.
    {210, "The firmware image has no valid signature from a trusted key.\n\nThe firmware will not "
          "be loaded."},
    {211, "The firmware image has no valid signature from a trusted key.\n\nIt is loaded all the "
          "same: the settings only warn."},
    {212, "The archive file is not as Tavrel wrote it: its SHA-256 is not the one recorded in its "
          "folder's catalog.\n\nThe firmware will not be restored."},
    {213, "The archive file has no SHA-256 recorded in its folder's catalog, and the settings "
          "require trusted firmware.\n\nThe firmware will not be restored."},
    {214, "The SHA-256 of this file could not be recorded in its folder's catalog.\n\nA restore "
          "from it cannot tell whether it was changed."},
    {215, "The .LOD file was written, but it could not be signed."},
    // Command prompts shown in the status bar.
    {32778, "Archive firmware and load new firmware."},
    {32779, "Load new firmware in the instrument"},
    {32780, "Save the instrument's firmware as an archive"},
    {32781, "Load the instrument's firmware from an archive"},
    {32782, "Perform a check sum on the instrument"},
    {32783, "Open the help contents"},
    {32784, "Enter the password of this access level"},
    {32785, "Tavrel - Warning"},
    {32786, "Enter the password of this access level"},
    {32787, "Tavrel - Error"},
    {32788, "Builds a LOD file from a HEX file ."},
    {32789, "Archive File (*.LOD)|*.LOD||"},
    {32790, "Hex firmware file (*.HEX)|*.HEX||"},
    {32791, "Do you really want to load the selected software into the instrument."},
    {32792, "Show change serial number dialog"},
    {32793, "LOD file for instrument based on different VXI-Kestrel version."},
    {32794, "LOD file has badly built header.  Start or end address is bad."},
    {32820, "Show the history of the commands' work on the modules"},
    {32830, "Highlight the modules whose image in the firmware folder is newer than their firmware, as tavrel-cli update would load"},
    // Prompts of the standard commands and the idle text of the status bar.
    {57345, "Ready"},
    {57664, "Display program information and version number"},
    {57665, "Quit the application"},
    {57667, "List the help topics"},
    {59393, "Show or hide the status bar"},
};

}  // namespace

const char* LoadStringText(unsigned id) {
  // lower_bound with "e.id < key" returns the first entry whose identifier is not less than id.
  // For 32787 this lands on that entry, "Tavrel - Error"; for 133, which has no entry, it lands on
  // 135. An entry placed out of order can make some lookups miss, and of two entries with the same
  // identifier only the first is ever found.
  auto it = std::lower_bound(std::begin(kTable), std::end(kTable), id,
                             [](const Entry& e, unsigned key) { return e.id < key; });
  // Covers both a miss past the end (any id above 59393) and a gap, as with 133 landing on 135.
  if (it == std::end(kTable) || it->id != id) return nullptr;
  // The literal outlives every call, so a caller may keep the pointer.
  return it->text;
}

std::string LoadString(unsigned id) {
  // The caller of LoadString cannot tell a missing entry from an empty text; a caller that must
  // tell them apart calls LoadStringText instead.
  const char* text = LoadStringText(id);
  // Copies the text on each call.
  return text ? std::string(text) : std::string();
}

}  // namespace tavrel
