// The text header of a firmware image file (.LOD): which module type the
// image is for, what kind of file it is, when it was made, the firmware
// version, an archive's serial number and a load image's option
// descriptions. The body of S-records follows the END_HEADER line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "report/Diagnostic.h"

namespace tavrel {

enum FileType { LOD_FILE = 0, ARCHIVE_FILE = 1, BURN_FILE = 2, UNKNOWN_FILE = 3 };

// ReadHeader takes at most this many characters as one line (the CR of a
// CR LF line end counts; the LF does not).
constexpr std::size_t kHeaderLineLimit = 126;
// The longest KEY:value text that a written line may have and still be read
// back as one line: with its CR and LF it must end before the limit cuts it.
constexpr std::size_t kHeaderLineTextMax = kHeaderLineLimit - 2;

// The message code for a KEY:value line that the reader would refuse or
// read back otherwise than written, 0 when it reads back: 190 when the value
// holds a line break or a NUL, 191 when it is empty after trimming blanks,
// 186 when the line is longer than kHeaderLineTextMax. Each is shown with
// the key beside it.
unsigned HeaderLineProblem(const std::string& key, const std::string& value);
// Whether text holds a control character (NUL, tab, line breaks, DEL...).
bool HasControlCharacter(const std::string& text);

// The longest beginning of text that one NOMENCLATURE line can carry and
// the reader gives back unchanged: blanks at either end left out, up to the
// first control character, at most kHeaderLineTextMax - 13 bytes without
// splitting a UTF-8 character. Empty when nothing of text is left.
std::string FitNomenclature(const std::string& text);

class CFileHeader {
 public:
  static constexpr int kOptionCount = 16;

  CFileHeader();

  // Reads a header from a file opened for binary reading at its start, one
  // byte at a time, so that on success the file stands at the first body
  // byte. Returns IsValid() when the header ends; false on end of file, an
  // empty line or an error (syntax 184 with the line and the reason beside
  // it, read 163, both shown here).
  bool ReadHeader(std::FILE* file);
  // The same without showing anything, telling a header refused without a
  // message (Invalid: end of file or an empty line before its end, or a
  // complete header that is not valid) apart from one that broke a rule or
  // could not be read (Failed: Failure() says why, for the caller to show).
  enum class ReadResult { Valid, Invalid, Failed };
  ReadResult Read(std::FILE* file);
  const Diagnostic& Failure() const { return failure_; }
  bool IsValid() const;
  // After Read gave Invalid: why, in words ("Line 3 is empty", "no
  // MODEL_ID"), for whoever shows 184 for it.
  const std::string& InvalidReason() const { return invalidReason_; }
  // Writes every header line, each ending in CR LF; message 135 and false
  // when a line cannot be written. A line that would not read back as
  // written (HeaderLineProblem) is refused with its message before anything
  // is written. The stream stays open.
  bool WriteHeader(std::FILE* file) const;
  // Reads the header of the module type's standard image in FIRMWARE; false
  // without a message when there is no such file.
  bool ReadFirmwareHeader(const std::string& nomenclature);

  // Null takes the current local date ("%m%d%Y") or time ("%H%M%S").
  void SetDateTime(const char* date, const char* time);
  // The numbers and the text "major.minor" without padding.
  void SetVersion(int major, int minor);

  void SetModelID(std::uint32_t value) { uiModelID = value; }
  void SetNomenclature(const char* text);
  void SetBurnFile(const char* text);  // null: none
  void SetFileType(FileType type) { theFileType = type; }
  void SetSerialNumber(const char* text);  // at most 10 characters kept
  void SetOptionString(int n, const std::string& text);

  std::uint32_t GetModelID() const { return uiModelID; }
  const char* GetNomenclature() const;  // null when not given
  const char* GetBurnFile() const;      // null when none
  FileType GetFileType() const { return theFileType; }
  const char* GetCreateDate() const { return szCreateDate.data(); }
  const char* GetCreateTime() const { return szCreateTime.data(); }
  const char* GetVersion() const { return szVersion.data(); }
  const char* GetSerialNumber() const { return szSerialNumber.data(); }
  int GetVersionMajor() const { return iVersionMajor; }
  int GetVersionMinor() const { return iVersionMinor; }
  const std::string& GetOptionString(int n) const;
  int GetOptionCount() const { return kOptionCount; }
  bool HasOptionStrings() const;

 private:
  // One KEY:value line; false after its message (or silently when the
  // header is over: then done is set and the result is in valid).
  // where: "Line N", for the reason beside a message.
  bool StoreLine(const std::string& line, const std::string& where, bool& done, bool& valid);
  // 184 with where and why, kept as the failure; false.
  bool SyntaxError(const std::string& where, const std::string& reason);
  // What IsValid() finds missing; empty when nothing is.
  std::string MissingContent() const;

  std::uint32_t uiModelID = 0;
  std::optional<std::string> pszNomenclature;
  std::optional<std::string> pszBurnFile;
  FileType theFileType = UNKNOWN_FILE;
  std::array<char, 10 + 1> szCreateDate{};
  std::array<char, 8 + 1> szCreateTime{};
  std::array<char, 32 + 1> szVersion{};
  std::array<char, 10 + 1> szSerialNumber{};
  int iVersionMajor = 0;
  int iVersionMinor = 0;
  std::array<std::string, kOptionCount> strOptionBits;
  std::string invalidReason_;
  Diagnostic failure_;
};

}  // namespace tavrel
