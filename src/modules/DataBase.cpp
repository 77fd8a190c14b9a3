#include "modules/DataBase.h"

#include <string>
#include <memory>
#include <new>

#include "modules/DatRecord.h"
#include "platform/PathLookup.h"
#include "platform/RegularFile.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"

namespace tavrel {

CDataBase g_DataBase;

CDataBase::CDataBase() : m_records(kGrowBy) {}

namespace {

enum class LineRead { Line, TooLong, HasNul, End, Error };

// One line of at most kDatLineLength characters into `line`, its end taken
// off. A line that goes on past that with more than blanks is too long: its
// tail is read up to the line end and dropped, never taken as a record. A
// line with a NUL byte is no text: read to its end, never taken either (a
// name cut short at the NUL would name another image).
LineRead ReadDatLine(std::FILE* file, std::string& line) {
  line.clear();
  bool tooLong = false;
  bool nul = false;
  bool any = false;
  const auto result = [&] {
    return nul ? LineRead::HasNul : tooLong ? LineRead::TooLong : LineRead::Line;
  };
  for (int c = std::getc(file); c != EOF; c = std::getc(file)) {
    any = true;
    if (c == '\n') return result();
    if (c == '\0') nul = true;
    if (line.size() < static_cast<std::size_t>(kDatLineLength)) {
      line.push_back(static_cast<char>(c));
    } else if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f') {
      tooLong = true;
    }
  }
  if (std::ferror(file)) return LineRead::Error;
  if (!any) return LineRead::End;
  return result();
}

bool SyntaxError(int lineNumber, const std::string& reason) {
  const std::string text = "Line " + std::to_string(lineNumber) + ": " + reason;
  ShowErrorWithText(kErrDatSyntax, text.c_str());
  return false;
}

}  // namespace

CDataBase::ReadResult CDataBase::ReadRecord(std::FILE* file, CModuleRecord& record, int& lineNumber) {
  std::string line;
  for (;;) {
    const LineRead read = ReadDatLine(file, line);
    if (read == LineRead::Error) {
      ShowError(kErrDatRead);
      return ReadResult::Error;
    }
    if (read == LineRead::End) return ReadResult::End;
    ++lineNumber;
    if (read == LineRead::HasNul) {
      SyntaxError(lineNumber, "a NUL byte; TAVREL.DAT is a text file");
      return ReadResult::Error;
    }
    if (read == LineRead::TooLong) {
      SyntaxError(lineNumber, "longer than " + std::to_string(kDatLineLength) + " characters");
      return ReadResult::Error;
    }
    const std::string_view text = TrimDatLine(line);
    if (text.empty()) continue;
    try {
      if (!ParseDatRecord(text, record)) {
        SyntaxError(lineNumber,
                    "fewer than three commas; a line is "
                    "ManufactureID,ManufactureName,ModelID,Nomenclature[,BurnFile[,Options]]");
        return ReadResult::Error;
      }
    } catch (const std::bad_alloc&) {
      ShowError(kErrOutOfMemory);
      return ReadResult::Error;
    }
    return ReadResult::Record;
  }
}

bool CDataBase::Grow() {
  try {
    m_records.resize(m_records.size() + kGrowBy);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CDataBase::Load(const std::string& path) {
  const std::string resolved = ResolveCaseInsensitive("", path);
  FileOpenError openError = FileOpenError::None;
  UniqueFile file = OpenRegularFile(resolved, &openError);
  if (!file) {
    // A FIFO, a device or a folder named TAVREL.DAT is never read.
    if (openError == FileOpenError::NotRegular)
      ShowFileError(kErrNotRegularFile, resolved, 0);
    else
      ShowError(kErrDatOpen);
    return false;
  }
  int lineNumber = 0;
  for (;;) {
    CModuleRecord record;
    switch (ReadRecord(file.get(), record, lineNumber)) {
      case ReadResult::End: return true;
      case ReadResult::Error: return false;
      case ReadResult::Record: break;
    }
    m_records[static_cast<std::size_t>(m_count)] = std::move(record);
    ++m_count;
    if (m_count == Capacity() && !Grow()) {
      ShowError(kErrOutOfMemory);
      return false;
    }
  }
}

const CModuleRecord* CDataBase::Find(int manufactureId, int modelId) const {
  if (manufactureId < 1 || m_count == 0) return nullptr;
  for (int i = 0; i < m_count; ++i) {
    const CModuleRecord& r = m_records[static_cast<std::size_t>(i)];
    if (r.ManufactureID() == manufactureId && r.ModelID() == modelId) return &r;
  }
  return nullptr;
}

const CModuleRecord* CDataBase::Record(int index) const {
  if (index < 0 || index >= m_count) return nullptr;
  return &m_records[static_cast<std::size_t>(index)];
}

}  // namespace tavrel
