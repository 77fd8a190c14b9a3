#include "modules/DataBase.h"

#include <array>
#include <memory>
#include <new>

#include "instrument/ErrorReporting.h"
#include "modules/DatRecord.h"
#include "platform/PathLookup.h"
#include "platform/RegularFile.h"

namespace tavrel {

CDataBase g_DataBase;

namespace {

constexpr unsigned kReadError = 129;
constexpr unsigned kOutOfMemory = 130;
constexpr unsigned kCannotOpen = 131;
constexpr unsigned kSyntaxError = 132;
constexpr unsigned kNotRegularFile = 187;

}  // namespace

CDataBase::CDataBase() : m_records(kGrowBy) {}

CDataBase::ReadResult CDataBase::ReadRecord(std::FILE* file, CModuleRecord& record) {
  std::array<char, 1024> line{};
  for (;;) {
    if (std::fgets(line.data(), kDatLineLength + 1, file) == nullptr) {
      if (std::ferror(file)) {
        ShowError(kReadError);
        return ReadResult::Error;
      }
      return ReadResult::End;
    }
    const std::string_view text = TrimDatLine(line.data());
    if (text.empty()) continue;
    try {
      if (!ParseDatRecord(text, record)) {
        ShowError(kSyntaxError);
        return ReadResult::Error;
      }
    } catch (const std::bad_alloc&) {
      ShowError(kOutOfMemory);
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
      ShowErrorWithText(kNotRegularFile, resolved.c_str());
    else
      ShowError(kCannotOpen);
    return false;
  }
  for (;;) {
    CModuleRecord record;
    switch (ReadRecord(file.get(), record)) {
      case ReadResult::End: return true;
      case ReadResult::Error: return false;
      case ReadResult::Record: break;
    }
    m_records[static_cast<std::size_t>(m_count)] = std::move(record);
    ++m_count;
    if (m_count == Capacity() && !Grow()) {
      ShowError(kOutOfMemory);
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
