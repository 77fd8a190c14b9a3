// TAVREL.DAT: each line through the record parser, and the whole text
// through the database reader. Every record read must be found again by its
// IDs, and the database must hold no more than it has room for.
#include <string_view>

#include "FuzzSupport.h"
#include "modules/DatRecord.h"
#include "modules/DataBase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel;
  fuzz::BeginInput();
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    // As the reader does: a NUL ends the line, as it ends a C string.
    line = TrimDatLine(line.substr(0, line.find('\0')));
    if (!line.empty()) {
      CModuleRecord record;
      const bool parsed = ParseDatRecord(line, record);
      // An empty text is held as none, never as "".
      fuzz::Check(!parsed || record.Nomenclature() == nullptr || *record.Nomenclature() != '\0',
                  "an empty nomenclature kept as text");
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }

  CDataBase database;
  database.Load(fuzz::WriteScratchFile("TAVREL.DAT", text));
  fuzz::Check(database.Count() <= database.Capacity(), "more records than slots");
  for (int i = 0; i < database.Count(); ++i) {
    const CModuleRecord* record = database.Record(i);
    fuzz::Check(record != nullptr, "a counted record missing");
    if (record->ManufactureID() >= 1)
      fuzz::Check(database.Find(record->ManufactureID(), record->ModelID()) != nullptr,
                  "a record read is not found by its IDs");
  }
  fuzz::Check(database.Record(database.Count()) == nullptr, "a record past the count");
  return 0;
}
