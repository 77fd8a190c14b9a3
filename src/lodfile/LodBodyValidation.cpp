#include "lodfile/LodBodyValidation.h"

#include "lodfile/BodyLineReader.h"
#include "lodfile/BodySummary.h"
#include "lodfile/SRecord.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

BodyCheck CheckLodBody(std::FILE* file, BodySummary* summary) {
  BodyLineReader reader(file);
  BodyLineReader::Line line;
  bool endSeen = false;
  for (;;) {
    const auto result = reader.Next(line);
    if (result == BodyLineReader::Result::Error) return BodyCheck::ReadFailed;
    if (result == BodyLineReader::Result::End || !line.endsInLf) break;
    const int type = line.overlong ? -1 : CheckSRecord(line.text);
    if (type < 0) return BodyCheck::Damaged;
    if (summary != nullptr) summary->Add(line.text, type);
    if (IsEndRecordType(type)) {
      if (endSeen) return BodyCheck::Damaged;
      endSeen = true;
    }
  }
  return endSeen ? BodyCheck::Sound : BodyCheck::Damaged;
}

unsigned BodyCheckMessage(BodyCheck check) {
  switch (check) {
    case BodyCheck::Sound: return 0;
    // The message the loader has always shown here.
    case BodyCheck::ReadFailed: return kErrWriteFile;
    case BodyCheck::Damaged: break;
  }
  return kErrDamagedBody;
}

bool ValidateLodBody(std::FILE* file) {
  const unsigned code = BodyCheckMessage(CheckLodBody(file));
  if (code != 0) ShowError(code);
  return code == 0;
}

}  // namespace tavrel
