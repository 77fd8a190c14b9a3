#include "cli/LodFileInfo.h"

#include <cerrno>
#include <cstdio>

#include "cli/ConsolePort.h"
#include "lodfile/LodBodyValidation.h"
#include "platform/RegularFile.h"
#include "platform/StdioFile.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "values/ParameterBlock.h"
#include "values/SerialNumber.h"

namespace tavrel::cli {

namespace {

// The codes a load shows for these, in the same places.

std::string Hex(std::uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

const char* FileTypeName(FileType type) {
  switch (type) {
    case LOD_FILE: return "LOAD";
    case ARCHIVE_FILE: return "ARCHIVE";
    case BURN_FILE: return "BURN";
    case UNKNOWN_FILE: break;
  }
  return nullptr;
}

std::uint32_t Get32(const BodySummary::Block& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

std::uint16_t Get16(const BodySummary::Block& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}

// The fields of the image's own parameter block.
struct BlockFields {
  int major, minor;
  std::uint32_t rangeStart, rangeEnd;
  std::uint16_t modelWord;
  std::uint32_t serial;
  std::uint16_t optionWord;
  std::uint32_t checkWord;

  explicit BlockFields(const BodySummary::Block& b) {
    using L = ParameterBlockLayout;
    major = b[L::kMajorVersion];
    minor = b[L::kMinorVersion];
    rangeStart = Get32(b, L::kRangeStart);
    rangeEnd = Get32(b, L::kRangeEnd);
    modelWord = Get16(b, L::kModelWord);
    serial = Get32(b, L::kSerialNumber);
    optionWord = Get16(b, L::kOptionWord);
    checkWord = Get32(b, L::kCheckWord);
  }
  std::string Version() const { return std::to_string(major) + "." + std::to_string(minor); }
  unsigned ModelCode() const { return modelWord & 0xFFFu; }
  bool CheckWordAgrees() const { return checkWord == ParameterCheckWord(serial, optionWord); }
};

std::string EndRecordText(const BodySummary& body) {
  if (body.EndType() < 0) return "none";
  const int digits = body.EndType() == 7 ? 8 : body.EndType() == 8 ? 6 : 4;
  return "S" + std::to_string(body.EndType()) + ", address " +
         Hex(body.EndRecordAddress(), digits);
}

// The code of the message the header reader showed itself.
unsigned LastShownCode(const ConsolePort& port, std::size_t shownBefore, unsigned otherwise) {
  const auto& shown = port.Shown();
  for (std::size_t i = shown.size(); i > shownBefore; --i)
    if (shown[i - 1].code != 0) return shown[i - 1].code;
  return otherwise;
}

}  // namespace

LodFileInfo InspectLodFile(const std::string& path, ConsolePort& port) {
  LodFileInfo info;
  info.path = path;
  FileOpenError why = FileOpenError::None;
  UniqueFile file = OpenRegularFile(path, &why);
  if (!file) {
    if (why == FileOpenError::NotRegular) {
      info.code = kErrNotRegularFile;
      ShowErrorWithText(info.code, path.c_str());
    } else {
      info.code = kErrOpenFile;
      ShowFileError(info.code, path, errno);
    }
    return info;
  }
  const std::size_t shownBefore = port.Shown().size();
  switch (info.header.Read(file.get())) {
    case CFileHeader::ReadResult::Valid: break;
    case CFileHeader::ReadResult::Invalid:
      info.code = kErrHeaderSyntax;
      ShowError(info.code);
      return info;
    case CFileHeader::ReadResult::Reported:
      info.code = LastShownCode(port, shownBefore, kErrReadFile);
      return info;
  }
  info.headerRead = true;
  info.code = BodyCheckMessage(CheckLodBody(file.get(), &info.body));
  if (info.code != 0) ShowError(info.code);
  return info;
}

std::string LodFileInfoText(const LodFileInfo& info) {
  std::string text = info.path + ": ";
  text += info.code == 0 ? "sound" : "message " + std::to_string(info.code);
  text += "\n";
  auto line = [&text](const std::string& key, const std::string& value) {
    text += "  " + key + ": " + value + "\n";
  };
  if (info.headerRead) {
    const CFileHeader& h = info.header;
    const char* type = FileTypeName(h.GetFileType());
    line("file type", type != nullptr ? type : "not given");
    line("model ID", std::to_string(h.GetModelID()));
    if (h.GetNomenclature() != nullptr) line("nomenclature", h.GetNomenclature());
    if (*h.GetVersion() != '\0') line("firmware version", h.GetVersion());
    if (*h.GetCreateDate() != '\0' || *h.GetCreateTime() != '\0')
      line("created", std::string(h.GetCreateDate()) + " " + h.GetCreateTime());
    if (h.GetBurnFile() != nullptr) line("burn file", h.GetBurnFile());
    if (*h.GetSerialNumber() != '\0') line("serial number", h.GetSerialNumber());
    for (int n = 0; n < h.GetOptionCount(); ++n)
      if (!h.GetOptionString(n).empty())
        line("option bit " + std::to_string(n), h.GetOptionString(n));
  }
  if (info.code != 0) return text;

  const BodySummary& body = info.body;
  std::string records = std::to_string(body.S3Records()) + ", " +
                        std::to_string(body.DataBytes()) + " data bytes";
  if (body.HasData())
    records += " at " + Hex(body.LowestAddress(), 8) + "-" + Hex(body.EndAddress() - 1, 8);
  line("S3 records", records);
  line("end record", EndRecordText(body));
  if (const auto block = body.ParameterBlock()) {
    const BlockFields f(*block);
    const std::string serial = SerialNumberToText(f.serial);
    line("image version", f.Version());
    line("image model code", Hex(f.ModelCode(), 3));
    line("image range", Hex(f.rangeStart, 8) + "-" + Hex(f.rangeEnd, 8));
    line("image serial number", serial.empty() ? "none" : serial);
    line("image option word", Hex(f.optionWord, 4));
    line("image check word",
         Hex(f.checkWord, 8) + (f.CheckWordAgrees() ? " (agrees)" : " (does not agree)"));
  } else {
    line("parameter block", "not in the records from the first S3 address on");
  }
  return text;
}

nlohmann::json LodFileInfoJson(const LodFileInfo& info) {
  using nlohmann::json;
  json out = {{"file", info.path}, {"sound", info.code == 0}, {"code", info.code}};
  out["header"] = nullptr;
  out["records"] = nullptr;
  out["parameter_block"] = nullptr;
  if (info.headerRead) {
    const CFileHeader& h = info.header;
    json options = json::object();
    for (int n = 0; n < h.GetOptionCount(); ++n)
      if (!h.GetOptionString(n).empty()) options[std::to_string(n)] = h.GetOptionString(n);
    const char* type = FileTypeName(h.GetFileType());
    auto text = [](const char* value) { return value != nullptr ? json(value) : json(nullptr); };
    out["header"] = {{"file_type", text(type)},
                     {"model_id", h.GetModelID()},
                     {"nomenclature", text(h.GetNomenclature())},
                     {"firmware_version", h.GetVersion()},
                     {"create_date", h.GetCreateDate()},
                     {"create_time", h.GetCreateTime()},
                     {"burn_file", text(h.GetBurnFile())},
                     {"serial_number", h.GetSerialNumber()},
                     {"option_bits", std::move(options)}};
  }
  if (info.code != 0) return out;

  const BodySummary& body = info.body;
  json end = nullptr;
  if (body.EndType() >= 0) end = {{"type", body.EndType()}, {"address", body.EndRecordAddress()}};
  out["records"] = {
      {"s3_records", body.S3Records()},
      {"data_bytes", body.DataBytes()},
      {"first_address", body.HasData() ? json(body.LowestAddress()) : json(nullptr)},
      {"last_address", body.HasData() ? json(body.EndAddress() - 1) : json(nullptr)},
      {"end_record", std::move(end)}};
  if (const auto block = body.ParameterBlock()) {
    const BlockFields f(*block);
    out["parameter_block"] = {{"base_address", body.ImageBase()},
                              {"version", f.Version()},
                              {"model_code", f.ModelCode()},
                              {"range_start", f.rangeStart},
                              {"range_end", f.rangeEnd},
                              {"serial_number", SerialNumberToText(f.serial)},
                              {"serial_number_value", f.serial},
                              {"option_word", f.optionWord},
                              {"check_word", f.checkWord},
                              {"check_word_agrees", f.CheckWordAgrees()}};
  }
  return out;
}

}  // namespace tavrel::cli
