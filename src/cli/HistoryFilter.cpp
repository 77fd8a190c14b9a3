/*
 * Turns the date given to --since into the format that record times use, and picks the history
 * records a request asks for by position, serial number, time and count. SelectHistory parses the
 * position and the date once. It then keeps each record that passes every filter given, and
 * finally trims the list to the newest entries.
 */
#include "cli/HistoryFilter.h"

#include <strings.h>

#include <cctype>

#include "cli/PositionArgument.h"

namespace tavrel::cli {

namespace {

// False when the span runs past the end of the text, so Number's stoi only ever sees digits.
bool Digits(const std::string& text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return false;
  for (std::size_t i = at; i < at + count; ++i)
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

int Number(const std::string& text, std::size_t at, std::size_t count) {
  return std::stoi(text.substr(at, count));
}

// Gregorian leap rule: a year divisible by 100 but not by 400 gets 28 days in February. month must
// be 1 to 12.
int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// Case-insensitive; an empty record field never matches, not even an empty --serial.
bool SameText(const std::string& a, const std::string& b) {
  return !a.empty() && a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

std::optional<std::string> RecordTimeOf(const std::string& given) {
  std::string date = given;
  if (!date.empty() && (date.back() == 'Z' || date.back() == 'z')) date.pop_back();
  // The allowed lengths once a trailing Z is dropped: 10 for the date alone, 16 with hours and
  // minutes, 19 with seconds.
  if (date.size() != 10 && date.size() != 16 && date.size() != 19) return std::nullopt;
  if (!Digits(date, 0, 4) || date[4] != '-' || !Digits(date, 5, 2) || date[7] != '-' ||
      !Digits(date, 8, 2))
    return std::nullopt;
  const int year = Number(date, 0, 4);
  const int month = Number(date, 5, 2);
  const int day = Number(date, 8, 2);
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  std::string time = "00:00:00";
  if (date.size() > 10) {
    if ((date[10] != 'T' && date[10] != 't' && date[10] != ' ') || !Digits(date, 11, 2) ||
        date[13] != ':' || !Digits(date, 14, 2))
      return std::nullopt;
    if (Number(date, 11, 2) > 23 || Number(date, 14, 2) > 59) return std::nullopt;
    // A time without seconds gets :00, so hh:mm becomes hh:mm:00 and the result always has the
    // form YYYY-MM-DDThh:mm:ssZ.
    time = date.substr(11, 5) + ":00";
    if (date.size() == 19) {
      if (date[16] != ':' || !Digits(date, 17, 2) || Number(date, 17, 2) > 59)
        return std::nullopt;
      time = date.substr(11, 8);
    }
  }
  return date.substr(0, 10) + "T" + time + "Z";
}

std::vector<HistoryRecord> SelectHistory(const std::vector<HistoryRecord>& records,
                                         const HistoryRequest& request) {
  std::optional<PositionSpec> position;
  if (request.position) position = ParsePosition(*request.position);
  std::optional<std::string> since;
  if (request.since) since = RecordTimeOf(*request.since);

  std::vector<HistoryRecord> out;
  for (const HistoryRecord& r : records) {
    // The lists name a module by its slot alone only on a system of one
    // frame; the record's position says which kind of system it was.
    const bool multiFrame = r.position.find('/') != std::string::npos;
    if (position && !PositionNames(*position, multiFrame, r.frame, r.slot)) continue;
    // The serial matches if it equals the module's number either before or after the command.
    if (request.serial && !SameText(*request.serial, r.serialNumber) &&
        !SameText(*request.serial, r.serialNumberAfter))
      continue;
    // Record times are one fixed format, so text order is time order.
    if (since && r.time < *since) continue;
    out.push_back(r);
  }
  // Keeps the last limit records, which are the newest: 5 kept records with --limit 2 lose the
  // first 3, and a limit of 0 empties the list.
  if (request.limit && out.size() > *request.limit)
    out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(*request.limit));
  return out;
}

}  // namespace tavrel::cli
