#include "modules/DatRecord.h"

#include <cstdlib>
#include <limits>
#include <string>

namespace tavrel {

std::string_view TrimDatLine(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const std::size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = line.find_last_not_of(kBlanks);
  return line.substr(first, last - first + 1);
}

std::int32_t DatDecimal(std::string_view field) {
  const std::string text(field);  // strtoll needs the end of the field marked
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

namespace {

// Cuts the next field off text: up to the next comma, or all of it. found
// tells whether a comma ended the field.
std::string_view NextField(std::string_view& text, bool& found) {
  const std::size_t comma = text.find(',');
  found = comma != std::string_view::npos;
  const std::string_view field = text.substr(0, comma);
  text = found ? text.substr(comma + 1) : std::string_view();
  return field;
}

}  // namespace

bool ParseDatRecord(std::string_view line, CModuleRecord& record) {
  bool comma1 = false, comma2 = false, comma3 = false, comma4 = false, comma5 = false;
  std::string_view rest = line;
  const std::string_view manufactureId = NextField(rest, comma1);
  const std::string_view manufactureName = NextField(rest, comma2);
  const std::string_view modelId = NextField(rest, comma3);
  if (!comma1 || !comma2 || !comma3) return false;
  const std::string_view nomenclature = NextField(rest, comma4);
  const std::string_view burnFile = comma4 ? NextField(rest, comma5) : std::string_view();
  // Only the first character of the options field counts; the rest of the
  // line, commas included, is ignored.
  const bool hasOptions = comma5 && !rest.empty() && (rest.front() == 'Y' || rest.front() == 'y');

  CModuleRecord parsed;
  parsed.SetManufactureID(DatDecimal(manufactureId));
  parsed.SetManufactureName(manufactureName);
  parsed.SetModelID(DatDecimal(modelId));
  parsed.SetNomenclature(nomenclature);
  parsed.SetBurnFile(burnFile);
  parsed.SetHasOptions(hasOptions ? 1 : 0);
  record = std::move(parsed);
  return true;
}

}  // namespace tavrel
