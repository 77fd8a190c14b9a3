// Which supported-module record stands for a found device: the record of its
// manufacturer ID and model code, or, for the maker's modules that run their
// debugger, the maker's model-0 record.
#pragma once

namespace tavrel {

class CDataBase;
class CInstrument;
class CModuleRecord;

// nullptr when the database has no record for the device.
const CModuleRecord* MatchModuleRecord(const CDataBase& database, const CInstrument& device);

}  // namespace tavrel
