// The supported-module database, read once from TAVREL.DAT at start-up and
// then only looked up by manufacturer ID and model code.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "modules/ModuleRecord.h"

namespace tavrel {

class CDataBase {
 public:
  // Slots allocated at first and added each time they run out.
  static constexpr int kGrowBy = 80;

  CDataBase();

  // Reads the records of the file at path (its last part matched without
  // regard to case when the exact name is missing) after those already
  // held. True when the whole file was read; every failure is reported with
  // its message, and the records read before it stay.
  bool Load(const std::string& path);

  // The first record with this manufacturer ID and model code; nullptr for
  // none, and always for a manufacturer ID below 1.
  const CModuleRecord* Find(int manufactureId, int modelId) const;

  int Count() const { return m_count; }
  int Capacity() const { return static_cast<int>(m_records.size()); }
  // The record at index, nullptr outside 0..Count()-1.
  const CModuleRecord* Record(int index) const;

 private:
  enum class ReadResult { Record, End, Error };
  // lineNumber counts the lines read so far; a syntax error names it.
  ReadResult ReadRecord(std::FILE* file, CModuleRecord& record, int& lineNumber);
  bool Grow();

  std::vector<CModuleRecord> m_records;  // every slot, counted or not
  int m_count = 0;
};

// The one database of the run. Thread: the core's, touched by the
// thread that runs the core (the GUI's worker while a job is in hand); the
// GUI thread reads it only between jobs.
extern CDataBase g_DataBase;

}  // namespace tavrel
