#include "lodfile/LodBodyValidation.h"

#include "instrument/ErrorReporting.h"
#include "lodfile/BodyLineReader.h"
#include "lodfile/SRecord.h"

namespace tavrel {

namespace {
constexpr unsigned kErrReadFailed = 170;  // the message the loader has always shown here
constexpr unsigned kErrDamagedBody = 185;
}  // namespace

BodyCheck CheckLodBody(std::FILE* file) {
  BodyLineReader reader(file);
  BodyLineReader::Line line;
  bool endSeen = false;
  for (;;) {
    const auto result = reader.Next(line);
    if (result == BodyLineReader::Result::Error) return BodyCheck::ReadFailed;
    if (result == BodyLineReader::Result::End || !line.endsInLf) break;
    const int type = line.overlong ? -1 : CheckSRecord(line.text);
    if (type < 0) return BodyCheck::Damaged;
    if (IsEndRecordType(type)) {
      if (endSeen) return BodyCheck::Damaged;
      endSeen = true;
    }
  }
  return endSeen ? BodyCheck::Sound : BodyCheck::Damaged;
}

bool ValidateLodBody(std::FILE* file) {
  switch (CheckLodBody(file)) {
    case BodyCheck::Sound: return true;
    case BodyCheck::ReadFailed: ShowError(kErrReadFailed); return false;
    case BodyCheck::Damaged: break;
  }
  ShowError(kErrDamagedBody);
  return false;
}

}  // namespace tavrel
