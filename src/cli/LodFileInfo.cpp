/*
 * Reads a firmware file's header and S-record body, checks it in the order a load would, and
 * reports the result as text or as JSON. InspectLodFile stops at the first stage that fails (open,
 * header or body), shows that stage's message, and leaves headerRead or bodyRead false, so that
 * the printers leave out what was not read. Once the body is read, the checks that personalisation
 * makes are tried in turn, and only the first fault is kept in code and fault. A version
 * disagreement that makes no refusal becomes a warning instead. The two printers only format what
 * was collected and show no message themselves.
 */
#include "cli/LodFileInfo.h"

#include <cerrno>
#include <cstdio>

#include "cli/ConsolePort.h"
#include "cli/SignatureJson.h"
#include "lodfile/ImageBlockFields.h"
#include "lodfile/ImageConsistency.h"
#include "lodfile/LodBodyValidation.h"
#include "platform/RegularFile.h"
#include "platform/StdioFile.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "report/StringTable.h"
#include "values/ParameterBlock.h"
#include "values/EscapedText.h"
#include "values/SerialNumber.h"

namespace tavrel::cli {

namespace {

// The codes a load shows for these, in the same places.

std::string Hex(std::uint64_t value, int digits) {
  // "0x", then the value in upper-case hex, zero-padded to at least `digits` digits: Hex(0x1F, 3)
  // gives "0x01F", and a wider value is not cut. 24 bytes hold "0x" and the sixteen digits of a
  // 64-bit value.
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

// Null for an unknown type, which the callers show as "not given" or as JSON null.
const char* FileTypeName(FileType type) {
  switch (type) {
    case LOD_FILE: return "LOAD";
    case ARCHIVE_FILE: return "ARCHIVE";
    case BURN_FILE: return "BURN";
    case UNKNOWN_FILE: break;
  }
  return nullptr;
}

std::string EndRecordText(const BodySummary& body) {
  // A negative type means the body had no end record.
  if (body.EndType() < 0) return "none";
  // The digit count follows the record's address field: S7 has a 32-bit address (8 digits), S8 a
  // 24-bit one (6), and the others 16 bits (4). An S9 at 0 gives "S9, address 0x0000".
  const int digits = body.EndType() == 7 ? 8 : body.EndType() == 8 ? 6 : 4;
  return "S" + std::to_string(body.EndType()) + ", address " +
         Hex(body.EndRecordAddress(), digits);
}

}  // namespace

LodFileInfo InspectLodFile(const std::string& path) {
  LodFileInfo info;
  info.path = path;
  FileOpenError why = FileOpenError::None;
  // Only a path that is not a regular file is told apart; every other failure to open is shown
  // with errno as the open left it.
  UniqueFile file = OpenRegularFile(path, &why);
  if (!file) {
    if (why == FileOpenError::NotRegular) {
      info.code = kErrNotRegularFile;
      ShowFileError(info.code, path, 0);
    } else {
      info.code = kErrOpenFile;
      ShowFileError(info.code, path, errno);
    }
    return info;
  }
  // Invalid is a syntax fault with a reason text; Failed carries its own diagnostic, with its
  // code.
  switch (info.header.Read(file.get())) {
    case CFileHeader::ReadResult::Valid: break;
    case CFileHeader::ReadResult::Invalid:
      info.code = kErrHeaderSyntax;
      info.fault = info.header.InvalidReason();
      ShowErrorWithText(info.code, info.fault.c_str());
      return info;
    case CFileHeader::ReadResult::Failed:
      info.code = info.header.Failure().code;
      ShowDiagnostic(info.header.Failure());
      return info;
  }
  // Set only after a valid header, so header fields are printed only when they were read.
  info.headerRead = true;
  const BodyVerdict verdict =
      InspectLodBody(file.get(), &info.body, LineAtPosition(file.get()));
  // A zero code means the body passed. When the detail is empty, the message is shown without a
  // text.
  info.code = BodyCheckMessage(verdict.check);
  info.line = verdict.line;
  info.fault = verdict.Detail();
  if (info.code != 0) {
    if (info.fault.empty())
      ShowError(info.code);
    else
      ShowErrorWithText(info.code, info.fault.c_str());
    return info;
  }
  // Set even when a check below fails, so the summary of a well-formed body is still printed
  // beside the fault.
  info.bodyRead = true;
  // A load refuses a load image whose header's version is not its block's;
  // of an archive, which restore takes as it is, it is said only.
  ImageVersionVerdict version = ImageVersionFault(info.header, info.body);
  // Its code is used in the chain below only after the model check.
  if (version.code == 0)
    if (std::string versions = ImageVersionDisagreement(info.header, info.body); !versions.empty())
      info.warnings.push_back(std::move(versions));
  // Then what personalisation refuses, in its order, taking the first S3
  // address as the module's image base.
  const auto& order = info.body.LeadingFault();
  // The order of the chain is model, version, record order, no data, then no whole block, and only
  // the first fault is kept: an image of the wrong model and the wrong version reports only
  // kErrNoMatch.
  if (std::string model = ImageModelFault(info.header, info.body, std::nullopt); !model.empty()) {
    info.code = kErrNoMatch;
    info.fault = std::move(model);
  } else if (version.code != 0) {
    info.code = version.code;
    info.fault = std::move(version.reason);
  } else if (order) {
    info.code = order->code;
    info.line = order->line;
    info.fault = "Line " + std::to_string(order->line) + ": the record at " +
                 Hex(order->address, 8) + " comes before the parameter block is whole and lies " +
                 (order->code == kErrNotAtImageBase ? "outside" : "partly outside") +
                 " the first 256 bytes from the image's first address " +
                 Hex(info.body.ImageBase(), 8) +
                 ": a load takes the block from the leading records, so they must come first";
  } else if (!info.body.HasData()) {
    // The two cases without a parameter block share one code and differ only in the reason text.
    info.code = kErrNotAtImageBase;
    info.fault = "no S3 data records: the file holds no image and no parameter block";
  } else if (!info.body.ParameterBlock()) {
    info.code = kErrNotAtImageBase;
    info.fault = "the records from the image's first address " + Hex(info.body.ImageBase(), 8) +
                 " do not give its whole parameter block (" +
                 std::to_string(ParameterBlockLayout::kSize) + " bytes) before anything else";
  }
  // The message is shown once, for whichever check set the code.
  if (info.code != 0) ShowErrorWithText(info.code, info.fault.c_str());
  return info;
}

namespace {

// The stretches the records fill and the gaps between them, as srec_info
// lists them.
struct Span {
  // true for the space between two stretches; first is the first address, and end is one past the
  // last.
  bool gap;
  std::uint64_t first, end;
};

std::vector<Span> Spans(const BodySummary& body) {
  std::vector<Span> spans;
  for (const AddressStretch& s : body.Stretches().List()) {
    // Stretches ending at 0x1100 and starting again at 0x2000 give the gap 0x1100 to 0x2000,
    // printed as 0x00001100-0x00001FFF, 3840 bytes.
    if (!spans.empty()) spans.push_back({true, spans.back().end, s.first});
    spans.push_back({false, s.first, s.end});
  }
  return spans;
}

}  // namespace

std::string LodFileInfoText(const LodFileInfo& info) {
  // What the file says is shown escaped: a line break or an ESC in a
  // header field cannot forge a line or command the terminal.
  std::string text = EscapedText(info.path) + ": ";
  // "sound" when no check gave a code; otherwise the message number.
  text += info.code == 0 ? "sound" : "message " + std::to_string(info.code);
  text += "\n";
  auto line = [&text](const std::string& key, const std::string& value) {
    text += "  " + key + ": " + EscapedText(value) + "\n";
  };
  // The lines come in a fixed order: fault, warnings, signature, header fields, then the body's
  // figures.
  if (!info.fault.empty()) line("fault", info.fault);
  for (const std::string& warning : info.warnings) line("warning", warning);
  if (info.signature) line("signature", SignatureText(*info.signature));
  if (info.headerRead) {
    const CFileHeader& h = info.header;
    const char* type = FileTypeName(h.GetFileType());
    line("file type", type != nullptr ? type : "not given");
    line("model ID", std::to_string(h.GetModelID()));
    // Nomenclature and burn file may be null pointers and the other texts may be empty; either way
    // the line is left out.
    if (h.GetNomenclature() != nullptr) line("nomenclature", h.GetNomenclature());
    if (*h.GetVersion() != '\0') line("firmware version", h.GetVersion());
    if (*h.GetCreateDate() != '\0' || *h.GetCreateTime() != '\0')
      line("created", std::string(h.GetCreateDate()) + " " + h.GetCreateTime());
    if (h.GetBurnFile() != nullptr) line("burn file", h.GetBurnFile());
    if (*h.GetSerialNumber() != '\0') line("serial number", h.GetSerialNumber());
    // Option bits are numbered from 0, and those with an empty text are skipped.
    for (int n = 0; n < h.GetOptionCount(); ++n)
      if (!h.GetOptionString(n).empty())
        line("option bit " + std::to_string(n), h.GetOptionString(n));
  }
  // The body of a damaged file is not summed up: its figures would mislead.
  if (!info.bodyRead) return text;

  const BodySummary& body = info.body;
  std::string records = std::to_string(body.S3Records()) + ", " +
                        std::to_string(body.DataBytes()) + " data bytes";
  // The range is inclusive, since EndAddress is one past the last byte: data from 0x1000 up to an
  // EndAddress of 0x1100 prints as 0x00001000-0x000010FF.
  if (body.HasData())
    records += " at " + Hex(body.LowestAddress(), 8) + "-" + Hex(body.EndAddress() - 1, 8);
  line("S3 records", records);
  for (const Span& span : Spans(body))
    line(span.gap ? "gap" : "data", Hex(span.first, 8) + "-" + Hex(span.end - 1, 8) + ", " +
                                        std::to_string(span.end - span.first) + " bytes");
  line("end record", EndRecordText(body));
  if (const auto block = body.ParameterBlock()) {
    const ImageBlockFields f(*block);
    const CFileHeader& h = info.header;
    const std::string serial = SerialNumberToText(f.serial);
    std::string version = f.Version();
    // A version mismatch is noted only when the header gives a version at all.
    if (*h.GetVersion() != '\0' &&
        (f.major != h.GetVersionMajor() || f.minor != h.GetVersionMinor()))
      version += " (the header says " + std::string(h.GetVersion()) + ")";
    line("image version", version);
    std::string model = Hex(f.ModelCode(), 3);
    // On a mismatch the header's model ID is shown both in decimal and in three hex digits, beside
    // the block's code.
    if (f.ModelCode() != h.GetModelID())
      model += " (the header's model ID is " + std::to_string(h.GetModelID()) + ", " +
               Hex(h.GetModelID(), 3) + ")";
    line("image model code", model);
    line("image range", Hex(f.rangeStart, 8) + "-" + Hex(f.rangeEnd, 8));
    line("image serial number", serial.empty() ? "none" : serial);
    line("image option word", Hex(f.optionWord, 4));
    line("image check word",
         Hex(f.checkWord, 8) + (f.CheckWordAgrees() ? " (agrees)" : " (does not agree)"));
  } else {
    // No parameter block: the image fields are replaced by this single line.
    line("parameter block", "not in the records from the first S3 address on");
  }
  return text;
}

nlohmann::json LodFileInfoJson(const LodFileInfo& info) {
  using nlohmann::json;
  // The header, records and parameter_block keys are set to null below, so a reader finds every
  // key even when a stage failed.
  json out = {{"file", info.path}, {"sound", info.code == 0}, {"code", info.code}};
  out["fault"] = info.fault.empty()
                     ? json(nullptr)
                     : json{{"line", info.line != 0 ? json(info.line) : json(nullptr)},
                            {"reason", info.fault}};
  out["warnings"] = info.warnings;
  out["signature"] = info.signature ? SignatureJson(*info.signature) : json(nullptr);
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
  // Returning here leaves records and parameter_block null.
  if (!info.bodyRead) return out;

  const BodySummary& body = info.body;
  // Each number that the text shows in hexadecimal comes also as the text
  // shows it, in the field of the same name with _hex.
  json end = nullptr;
  if (body.EndType() >= 0) {
    // The same digit count as EndRecordText: 8 for S7, 6 for S8, 4 otherwise.
    const int digits = body.EndType() == 7 ? 8 : body.EndType() == 8 ? 6 : 4;
    end = {{"type", body.EndType()},
           {"address", body.EndRecordAddress()},
           {"address_hex", Hex(body.EndRecordAddress(), digits)}};
  }
  // Without data records the first and last addresses are null, both as numbers and as hex.
  auto address = [&body](std::uint64_t value, bool hex) {
    if (!body.HasData()) return json(nullptr);
    return hex ? json(Hex(value, 8)) : json(value);
  };
  json stretches = json::array();
  json gaps = json::array();
  // Each span goes into one of the two arrays; "last" is inclusive, one below the span's end.
  for (const Span& span : Spans(body))
    (span.gap ? gaps : stretches)
        .push_back({{"first", span.first},
                    {"first_hex", Hex(span.first, 8)},
                    {"last", span.end - 1},
                    {"last_hex", Hex(span.end - 1, 8)},
                    {"bytes", span.end - span.first}});
  out["records"] = {
      {"s3_records", body.S3Records()},
      {"data_bytes", body.DataBytes()},
      {"first_address", address(body.LowestAddress(), false)},
      {"first_address_hex", address(body.LowestAddress(), true)},
      {"last_address", address(body.EndAddress() - 1, false)},
      {"last_address_hex", address(body.EndAddress() - 1, true)},
      {"stretches", std::move(stretches)},
      {"gaps", std::move(gaps)},
      {"end_record", std::move(end)}};
  if (const auto block = body.ParameterBlock()) {
    const ImageBlockFields f(*block);
    const CFileHeader& h = info.header;
    // The version counts as agreeing when the header gives none, as the text notes a mismatch only
    // then. The model is compared always.
    out["parameter_block"] = {
        {"base_address", body.ImageBase()},
        {"version", f.Version()},
        {"version_agrees_with_header",
         *h.GetVersion() == '\0' || (f.major == h.GetVersionMajor() && f.minor == h.GetVersionMinor())},
        {"model_code", f.ModelCode()},
        {"model_code_hex", Hex(f.ModelCode(), 3)},
        {"model_agrees_with_header", f.ModelCode() == h.GetModelID()},
        {"range_start", f.rangeStart},
        {"range_start_hex", Hex(f.rangeStart, 8)},
        {"range_end", f.rangeEnd},
        {"range_end_hex", Hex(f.rangeEnd, 8)},
        {"serial_number", SerialNumberToText(f.serial)},
        {"serial_number_value", f.serial},
        {"option_word", f.optionWord},
        {"option_word_hex", Hex(f.optionWord, 4)},
        {"check_word", f.checkWord},
        {"check_word_hex", Hex(f.checkWord, 8)},
        {"check_word_agrees", f.CheckWordAgrees()}};
  }
  return out;
}

}  // namespace tavrel::cli
