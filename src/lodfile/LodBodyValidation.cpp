#include "lodfile/LodBodyValidation.h"

#include "instrument/ErrorReporting.h"
#include "lodfile/BodyLineReader.h"
#include "lodfile/SRecord.h"

namespace tavrel {

namespace {
constexpr unsigned kErrReadFailed = 170;  // the message the loader has always shown here
constexpr unsigned kErrDamagedBody = 185;

bool Damaged() {
  ShowError(kErrDamagedBody);
  return false;
}
}  // namespace

bool ValidateLodBody(std::FILE* file) {
  BodyLineReader reader(file);
  BodyLineReader::Line line;
  bool endSeen = false;
  for (;;) {
    const auto result = reader.Next(line);
    if (result == BodyLineReader::Result::Error) {
      ShowError(kErrReadFailed);
      return false;
    }
    if (result == BodyLineReader::Result::End || !line.endsInLf) break;
    const int type = line.overlong ? -1 : CheckSRecord(line.text);
    if (type < 0) return Damaged();
    if (IsEndRecordType(type)) {
      if (endSeen) return Damaged();
      endSeen = true;
    }
  }
  return endSeen ? true : Damaged();
}

}  // namespace tavrel
