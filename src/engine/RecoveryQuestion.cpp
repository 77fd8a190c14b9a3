/*
 * Before an archive goes into a module, asks whether to restore it when that module holds no valid
 * firmware. The archive's own header supplies the model and serial number that the question shows.
 * The file is opened only to read that header.
 */
#include "engine/RecoveryQuestion.h"

#include <cerrno>

#include "instrument/FileMatch.h"
#include "instrument/Instrument.h"
#include "lodfile/FileHeader.h"
#include "engine/SelectedModules.h"
#include "platform/RegularFile.h"
#include "platform/StdioFile.h"
#include "port/UiPort.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "values/Position.h"

namespace tavrel {

Recovery AskRecovery(const SelectedModule& module, const std::string& archive) {
  const CInstrument& device = *module.device;
  // A module that HoldsNoValidImage does not flag returns NotNeeded at once, so no file is opened
  // and nothing is asked.
  if (!HoldsNoValidImage(device.serialnumber, device.modelCode)) return Recovery::NotNeeded;
  CFileHeader header;
  {
    FileOpenError openError = FileOpenError::None;
    UniqueFile file = OpenRegularFile(archive, &openError);
    if (!file) {
      // A path that opens but is not a regular file gets its own message; any other open failure
      // is reported with errno.
      if (openError == FileOpenError::NotRegular)
        ShowFileError(kErrNotRegularFile, archive, 0);
      else
        ShowFileError(kErrOpenFile, archive, errno);
      return Recovery::Failed;
    }
    if (!header.ReadHeader(file.get())) return Recovery::Failed;
  }
  MessageBoxContent box;
  box.text = "The instrument holds no valid firmware. Restore " + archive + " (model " +
             std::to_string(header.GetModelID()) + ", serial number " +
             header.GetSerialNumber() + ") into " +
             SlotName(device.framenum, device.slotnum) + "?";
  box.caption = kRecoveryCaption;
  box.question = QuestionKind::Recovery;
  box.buttons = MessageButtons::YesNo;
  box.icon = MessageIcon::Exclamation;
  box.ownedByMainWindow = true;
  // Any answer but Yes, including closing the box, counts as Declined.
  return Ui().ShowMessageBox(box) == Answer::Yes ? Recovery::Confirmed : Recovery::Declined;
}

}  // namespace tavrel
