// The "Option Check Boxes" button of the serial-number dialog: the check-box
// dialog over the option bits that the firmware file describes.
#pragma once

namespace tavrel {

class SerialOptionForm;

// Opens the check boxes on the form's current option text; OK takes the
// ticked bits into it, Cancel changes nothing. An option text out of range
// shows its message and opens nothing.
void RunOptionCheckBoxes(SerialOptionForm& form);

}  // namespace tavrel
