#include "lodfile/FileHeader.h"

#include <strings.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>
#include <vector>

#include "lodfile/FirmwareImagePath.h"
#include "lodfile/HeaderSerialScrambling.h"
#include "platform/StdioFile.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "values/EscapedText.h"

namespace tavrel {

namespace {

constexpr const char* kWhiteSpace = " \t\r\n\v\f";

template <std::size_t N>
void CopyBounded(std::array<char, N>& field, const char* text) {
  std::size_t length = text == nullptr ? 0 : std::strlen(text);
  if (length > N - 1) length = N - 1;
  if (length > 0) std::memcpy(field.data(), text, length);
  field[length] = '\0';
}

// A decimal number as the header has always read it: leading sign allowed,
// reading stops at the first non-digit, no digits give 0.
long ReadDecimal(const char* text) { return std::strtol(text, nullptr, 10); }

int ReadDecimalInt(const char* text) {
  const long value = ReadDecimal(text);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

enum class LineRead { Line, Cut, End, Error };

// Bytes up to a LF (not kept), at most kHeaderLineLimit of them; the rest of
// a longer line is the next line (Cut says so). One byte at a time so that
// the file stands just after the LF.
LineRead ReadHeaderLine(std::FILE* file, std::string& line) {
  line.clear();
  while (line.size() < kHeaderLineLimit) {
    const int c = std::fgetc(file);
    if (c == EOF) {
      if (std::ferror(file)) return LineRead::Error;
      break;
    }
    if (c == '\n') return LineRead::Line;
    line += static_cast<char>(c);
  }
  if (line.size() == kHeaderLineLimit) return LineRead::Cut;
  return line.empty() ? LineRead::End : LineRead::Line;
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

bool KeyIs(const std::string& key, const char* name) {
  return ::strcasecmp(key.c_str(), name) == 0;
}

std::string Quoted(const std::string& text) {
  constexpr std::size_t kShown = 40;  // of the rest of a long line, a beginning says enough
  const std::string shown = EscapedText(text.substr(0, kShown));
  return "\"" + shown + (text.size() > kShown ? "...\"" : "\"");
}

// A file that starts with a record where its header should be is the tool
// chain's output itself: the user is told what it is and what makes an
// image of it. Empty when the line is no record.
std::string RecordFileExplanation(const std::string& line) {
  std::string text = line;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  auto hexFrom = [&text](std::size_t at) {
    return text.size() > at &&
           text.find_first_not_of("0123456789ABCDEFabcdef", at) == std::string::npos;
  };
  if (text.size() >= 4 && text[0] == 'S' && text[1] >= '0' && text[1] <= '9' && hexFrom(2))
    return "This file starts with an S-record, not with a .LOD header: it is a .HEX file, the "
           "tool chain's output. Build LOD file (tavrel-cli build-lod) makes a .LOD file of it.";
  if (text.size() >= 11 && text[0] == ':' && hexFrom(1))
    return "This file starts with an Intel HEX record, not with a .LOD header: it is the tool "
           "chain's output. Convert it to S-records with srec_cat or objcopy -O srec; then Build "
           "LOD file (tavrel-cli build-lod) makes a .LOD file of it.";
  return {};
}

const std::string kNomenclatureKey = "NOMENCLATURE";

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

unsigned HeaderLineProblem(const std::string& key, const std::string& value) {
  // A LF would end the line early; a NUL would end the text read back.
  if (value.find_first_of(std::string("\n\0", 2)) != std::string::npos)
    return kErrHeaderControlCharacter;
  if (Trim(value).empty()) return kErrHeaderValueEmpty;
  if (key.size() + 1 + value.size() > kHeaderLineTextMax) return kErrHeaderLineTooLong;
  return 0;
}

bool HasControlCharacter(const std::string& text) {
  for (char c : text)
    if (IsControl(c)) return true;
  return false;
}

std::string FitNomenclature(const std::string& text) {
  std::string fitted = Trim(text);
  std::size_t end = 0;
  while (end < fitted.size() && !IsControl(fitted[end])) ++end;
  fitted = Trim(fitted.substr(0, end));
  const std::size_t room = kHeaderLineTextMax - kNomenclatureKey.size() - 1;
  if (fitted.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && IsUtf8Continuation(fitted[cut])) --cut;
    fitted = Trim(fitted.substr(0, cut));
  }
  return fitted;
}

CFileHeader::CFileHeader() = default;

void CFileHeader::SetNomenclature(const char* text) {
  if (text == nullptr)
    pszNomenclature.reset();
  else
    pszNomenclature = std::string(text);
}

void CFileHeader::SetBurnFile(const char* text) {
  if (text == nullptr)
    pszBurnFile.reset();
  else
    pszBurnFile = std::string(text);
}

void CFileHeader::SetSerialNumber(const char* text) { CopyBounded(szSerialNumber, text); }

void CFileHeader::SetOptionString(int n, const std::string& text) {
  if (n >= 0 && n < kOptionCount) strOptionBits[static_cast<std::size_t>(n)] = text;
}

const char* CFileHeader::GetNomenclature() const {
  return pszNomenclature ? pszNomenclature->c_str() : nullptr;
}

const char* CFileHeader::GetBurnFile() const {
  return pszBurnFile ? pszBurnFile->c_str() : nullptr;
}

const std::string& CFileHeader::GetOptionString(int n) const {
  static const std::string kNone;
  if (n < 0 || n >= kOptionCount) return kNone;
  return strOptionBits[static_cast<std::size_t>(n)];
}

bool CFileHeader::HasOptionStrings() const {
  for (const auto& text : strOptionBits)
    if (!text.empty()) return true;
  return false;
}

void CFileHeader::SetDateTime(const char* date, const char* time) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[32];
  if (date != nullptr) {
    CopyBounded(szCreateDate, date);
  } else {
    std::strftime(text, sizeof text, "%m%d%Y", &local);
    CopyBounded(szCreateDate, text);
  }
  if (time != nullptr) {
    CopyBounded(szCreateTime, time);
  } else {
    std::strftime(text, sizeof text, "%H%M%S", &local);
    CopyBounded(szCreateTime, text);
  }
}

void CFileHeader::SetVersion(int major, int minor) {
  iVersionMajor = major;
  iVersionMinor = minor;
  std::snprintf(szVersion.data(), szVersion.size(), "%d.%d", major, minor);
}

bool CFileHeader::IsValid() const {
  if (uiModelID == 0 || theFileType == UNKNOWN_FILE || !pszNomenclature) return false;
  if (theFileType == ARCHIVE_FILE && szSerialNumber[0] == '\0') return false;
  return true;
}

std::string CFileHeader::MissingContent() const {
  if (uiModelID == 0) return "no MODEL_ID, or MODEL_ID 0";
  if (!pszNomenclature) return "no NOMENCLATURE";
  if (theFileType == UNKNOWN_FILE) return "no FILE_TYPE";
  if (theFileType == ARCHIVE_FILE && szSerialNumber[0] == '\0') return "an ARCHIVE without SERIAL_NUM";
  return {};
}

bool CFileHeader::StoreLine(const std::string& line, const std::string& where, bool& done,
                            bool& valid) {
  const std::size_t colon = line.find(':');
  const std::string key = line.substr(0, colon);
  if (key.empty() || KeyIs(key, "END_HEADER")) {
    done = true;
    valid = IsValid();
    if (!valid) invalidReason_ = "the header ends with " + MissingContent();
    return true;
  }
  // A NUL byte: a binary file, or a text that would end early where it is
  // kept as a C string.
  if (key.find('\0') != std::string::npos) return SyntaxError(where, "a NUL byte: this is no text header");
  if (colon == std::string::npos) return SyntaxError(where, Quoted(key) + " has no colon");
  const std::string value = Trim(line.substr(colon + 1));
  if (value.empty()) return SyntaxError(where, key + " has no value");

  if (KeyIs(key, "MODEL_ID")) {
    uiModelID = static_cast<std::uint32_t>(ReadDecimal(value.c_str()));
  } else if (KeyIs(key, "NOMENCLATURE") || KeyIs(key, "BURN_FILE")) {
    // Kept as C texts, they would end at a NUL: the rest would be lost
    // without a word.
    if (value.find('\0') != std::string::npos)
      return SyntaxError(where, key + " holds a NUL byte");
    if (KeyIs(key, "NOMENCLATURE"))
      pszNomenclature = value;
    else if (KeyIs(value, "NONE"))
      pszBurnFile.reset();
    else
      pszBurnFile = value;
  } else if (KeyIs(key, "FILE_TYPE")) {
    if (KeyIs(value, "LOAD"))
      theFileType = LOD_FILE;
    else if (KeyIs(value, "ARCHIVE"))
      theFileType = ARCHIVE_FILE;
    else if (KeyIs(value, "BURN"))
      theFileType = BURN_FILE;
    else
      return SyntaxError(where, "FILE_TYPE " + Quoted(value) + " is none of LOAD, ARCHIVE and BURN");
  } else if (KeyIs(key, "CREATE_DATE")) {
    if (value.size() > szCreateDate.size() - 1)
      return SyntaxError(where, "CREATE_DATE is longer than " + std::to_string(szCreateDate.size() - 1) +
                                     " characters");
    CopyBounded(szCreateDate, value.c_str());
  } else if (KeyIs(key, "CREATE_TIME")) {
    if (value.size() > szCreateTime.size() - 1)
      return SyntaxError(where, "CREATE_TIME is longer than " + std::to_string(szCreateTime.size() - 1) +
                                     " characters");
    CopyBounded(szCreateTime, value.c_str());
  } else if (KeyIs(key, "FW_VERSION")) {
    // The version is kept as text up to a NUL, so the point must lie in
    // that text, and blanks before the NUL go as they do at the line's end:
    // else the header written from it would read back otherwise.
    const std::string text = Trim(value.substr(0, value.find('\0')));
    const std::size_t point = text.find('.');
    if (value.size() > szVersion.size() - 1)
      return SyntaxError(where, "FW_VERSION is longer than " + std::to_string(szVersion.size() - 1) +
                                     " characters");
    if (point == std::string::npos) return SyntaxError(where, "FW_VERSION " + Quoted(text) + " has no point");
    CopyBounded(szVersion, text.c_str());
    iVersionMajor = ReadDecimalInt(text.c_str());
    iVersionMinor = ReadDecimalInt(text.c_str() + point + 1);
  } else if (KeyIs(key, "SERIAL_NUM")) {
    const std::size_t digits = 2 * (szSerialNumber.size() - 1);
    if (value.size() > digits)
      return SyntaxError(where, "SERIAL_NUM is longer than " + std::to_string(digits) + " digits");
    const auto text = UnscrambleSerialNumber(value);
    if (!text) return SyntaxError(where, "SERIAL_NUM is not pairs of hexadecimal digits");
    CopyBounded(szSerialNumber, text->c_str());
  } else if (::strncasecmp(key.c_str(), "OPTION_BIT", 10) == 0) {
    const long n = ReadDecimal(key.c_str() + 10);
    if (n < 0 || n >= kOptionCount)
      return SyntaxError(where, key + " names no bit from 0 to " + std::to_string(kOptionCount - 1));
    strOptionBits[static_cast<std::size_t>(n)] = value;
  } else {
    return SyntaxError(where, "unknown key " + Quoted(key));
  }
  return true;
}

CFileHeader::ReadResult CFileHeader::Read(std::FILE* file) {
  try {
    invalidReason_.clear();
    failure_ = {};
    std::string line;
    line.reserve(kHeaderLineLimit);
    bool first = true;
    int number = 1;         // of the line in the file
    bool continued = false;  // the line's first kHeaderLineLimit bytes were taken before
    const std::string tooLong =
        " holds more than " + std::to_string(kHeaderLineLimit - 1) + " characters";
    for (;; first = false) {
      const LineRead got = ReadHeaderLine(file, line);
      if (got == LineRead::Error) {
        failure_ = {kErrReadFile, {}};
        return ReadResult::Failed;
      }
      const std::string where = "Line " + std::to_string(number);
      if (got == LineRead::End || line.empty()) {
        invalidReason_ = continued                ? where + tooLong
                         : got == LineRead::End   ? "the file ends before END_HEADER"
                                                  : where + " is empty";
        return ReadResult::Invalid;
      }
      if (first) {
        if (const std::string why = RecordFileExplanation(line); !why.empty()) {
          failure_ = {kErrHeaderSyntax, why};
          return ReadResult::Failed;
        }
      }
      bool done = false;
      bool valid = false;
      if (!StoreLine(line, continued ? where + tooLong + ", and the rest" : where, done, valid))
        return ReadResult::Failed;
      if (done) return valid ? ReadResult::Valid : ReadResult::Invalid;
      continued = got == LineRead::Cut;
      if (!continued) ++number;
    }
  } catch (const std::bad_alloc&) {
    failure_ = {kErrOutOfMemory, {}};
    return ReadResult::Failed;
  }
}

bool CFileHeader::ReadHeader(std::FILE* file) {
  const ReadResult read = Read(file);
  if (read == ReadResult::Failed) ShowDiagnostic(failure_);
  return read == ReadResult::Valid;
}

// Values from the file are quoted escaped, so that a control character in
// them cannot garble the message.
bool CFileHeader::SyntaxError(const std::string& where, const std::string& reason) {
  failure_ = {kErrHeaderSyntax, where + ": " + reason};
  return false;
}

bool CFileHeader::WriteHeader(std::FILE* file) const {
  static const char* const kTypeNames[] = {"LOAD", "ARCHIVE", "BURN"};
  try {
    std::vector<std::pair<std::string, std::string>> lines;
    auto add = [&lines](std::string key, std::string value) {
      lines.emplace_back(std::move(key), std::move(value));
    };
    add("MODEL_ID", std::to_string(uiModelID));
    add(kNomenclatureKey, pszNomenclature.value_or(std::string()));
    add("BURN_FILE", pszBurnFile && !pszBurnFile->empty() ? *pszBurnFile : "NONE");
    if (theFileType != UNKNOWN_FILE) add("FILE_TYPE", kTypeNames[theFileType]);
    if (theFileType == LOD_FILE) {
      for (int n = 0; n < kOptionCount; ++n) {
        const std::string& text = strOptionBits[static_cast<std::size_t>(n)];
        if (!text.empty()) add("OPTION_BIT" + std::to_string(n), text);
      }
    }
    // Lines that the reader may do without are left out when they would be
    // empty: an empty value would make the written header unreadable.
    if (szCreateDate[0] != '\0') add("CREATE_DATE", szCreateDate.data());
    if (szCreateTime[0] != '\0') add("CREATE_TIME", szCreateTime.data());
    if (szVersion[0] != '\0') add("FW_VERSION", szVersion.data());
    if (szSerialNumber[0] != '\0') add("SERIAL_NUM", ScrambleSerialNumber(szSerialNumber.data()));

    // A header that cannot be read back is never begun.
    for (const auto& [key, value] : lines) {
      if (const unsigned code = HeaderLineProblem(key, value); code != 0) {
        ShowErrorWithText(code, key.c_str());
        return false;
      }
    }
    add("END_HEADER", "");

    bool ok = true;
    for (const auto& [key, value] : lines) {
      // The stream is binary on this system: the CR LF is written as such.
      const std::string line = key + ":" + value + "\r\n";
      ok = std::fwrite(line.data(), 1, line.size(), file) == line.size();
      if (!ok) break;
    }
    // A buffered write shows its failure only when it reaches the file.
    if (ok) ok = std::fflush(file) == 0;
    if (!ok) ShowError(kErrWriteLod);
    return ok;
  } catch (const std::bad_alloc&) {
    ShowError(kErrOutOfMemory);
    return false;
  }
}

bool CFileHeader::ReadFirmwareHeader(const std::string& nomenclature) {
  const auto path = FirmwareImagePath(nomenclature);
  if (!path) return false;
  UniqueFile file = OpenFile(*path, "rb");
  if (!file) return false;
  return ReadHeader(file.get());
}

}  // namespace tavrel
