// One line of TAVREL.DAT: "ManufactureID,ManufactureName,ModelID,Nomenclature
// [,BurnFile[,Options]]", comma-separated, no quoting, fields not trimmed.
#pragma once

#include <cstdint>
#include <string_view>

#include "modules/ModuleRecord.h"

namespace tavrel {

// Longest line the reader takes; a longer one is a syntax error.
constexpr int kDatLineLength = 1022;

// The line without leading and trailing blanks, tabs, CR, LF, VT and FF.
std::string_view TrimDatLine(std::string_view line);

// A decimal number the way strtol reads one (leading white space and a sign
// allowed, stops at the first non-digit, no digits give 0), held to the
// 32-bit range as a 32-bit long would be.
std::int32_t DatDecimal(std::string_view field);

// Fills record from a trimmed, non-empty line. False for a syntax error
// (fewer than three commas); record is then unchanged. Throws
// std::bad_alloc when a string cannot be had.
bool ParseDatRecord(std::string_view line, CModuleRecord& record);

}  // namespace tavrel
