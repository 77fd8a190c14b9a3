#include "device/SimModule.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "model/AccessWatch.h"
#include "model/FirmwareImage.h"
#include "model/MainframeFile.h"
#include "model/PowerCycle.h"
#include "model/SRecordLine.h"

namespace tavrel::sim {
namespace {

constexpr ViBusAddress kIdRegister = 0x00;
constexpr ViBusAddress kDeviceTypeRegister = 0x02;
constexpr ViBusAddress kStatusRegister = 0x04;
constexpr ViBusAddress kResponseRegister = 0x0A;
constexpr ViBusAddress kDataLowRegister = 0x0E;
constexpr ViBusAddress kLastRegister = 0x3E;

constexpr std::uint16_t kWriteReady = 0x0200;
constexpr std::uint16_t kReadReady = 0x0400;
constexpr std::uint16_t kErrNot = 0x0800;  // ERR*: set while there is no error
constexpr std::uint16_t kDirDor = 0x3000;  // data in/out ready

constexpr std::uint16_t kQueryVersions = 0xC4FF;
constexpr std::uint16_t kQuerySerialLow = 0xC5FF;
constexpr std::uint16_t kQuerySerialHigh = 0xC6FF;

// A message that never ends is cut off here, so memory stays bounded.
constexpr std::size_t kMaxCommandLength = 64 * 1024;
// Longest S-record line the debugger buffers.
constexpr std::size_t kMaxRecordLine = 1024;

std::string Hex32(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

// "0x4200000,0x4d" -> two numbers (hexadecimal with 0x, else decimal).
bool ParseRange(const std::string& text, std::uint32_t& first, std::uint32_t& length) {
  const auto comma = text.find(',');
  if (comma == std::string::npos) return false;
  auto number = [](std::string part, std::uint32_t& out) {
    while (!part.empty() && part.front() == ' ') part.erase(0, 1);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (part.empty()) return false;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(part.c_str(), &end, 0);
    if (*end != '\0' || v > 0xFFFFFFFFull || part[0] == '-') return false;
    out = static_cast<std::uint32_t>(v);
    return true;
  };
  return number(text.substr(0, comma), first) && number(text.substr(comma + 1), length);
}

// Could be the start of an S-record line: "S", a digit, hexadecimal digits.
bool IsRecordText(const std::string& text) {
  if (text.empty()) return true;
  if (text[0] != 'S') return false;
  if (text.size() > 1 && !std::isdigit(static_cast<unsigned char>(text[1]))) return false;
  for (std::size_t i = 2; i < text.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// Where the earliest command word starts in the text; npos when none does.
std::size_t CommandStart(const std::string& text) {
  static const char* const kWords[] = {"ID?", "*CLS", "DEBUG", "EVMSG?", "CHKS?", "ARCH?", "ERASE ", "BURN "};
  std::size_t start = std::string::npos;
  for (const char* word : kWords) {
    const auto at = text.find(word);
    if (at < start) start = at;
  }
  return start;
}

}  // namespace

SimModule::SimModule(SimDirectory directory, std::string resourceName, ModuleDesc desc)
    : directory_(std::move(directory)),
      resource_(std::move(resourceName)),
      desc_(std::move(desc)),
      flash_(directory_.FlashOf(desc_)) {}

void SimModule::UseFaults(const Faults& faults) {
  if (faults == desc_.faults) return;
  desc_.faults = faults;
  writes_ = reads_ = registerAccesses_ = attributeSettings_ = 0;
}

ViStatus SimModule::CountAccess(const AccessFault& fault, std::uint32_t& counter) {
  ++counter;
  WatchAccess(desc_, directory_.Path(), fault, counter);
  if (!fault.Hits(counter)) return VI_SUCCESS;
  return fault.timeout ? VI_ERROR_TMO : VI_ERROR_IO;
}

// ---- registers ------------------------------------------------------------

std::uint16_t SimModule::ResponseRegister() const {
  if (!desc_.IsMessageBased()) return 0;
  std::uint16_t value = kDirDor;
  if (!desc_.faults.noWriteReady && std::chrono::steady_clock::now() >= writeReadyAt_) value |= kWriteReady;
  if (dataLowValid_) value |= kReadReady;
  if (!wordSerialError_ && !desc_.faults.errStuckClear) value |= kErrNot;
  return value;
}

ViStatus SimModule::In16(ViUInt16 space, ViBusAddress offset, ViUInt16& value) {
  if (space != VI_A16_SPACE) return VI_ERROR_INV_SPACE;
  if (offset > kLastRegister) return VI_ERROR_INV_OFFSET;
  if (offset & 1) return VI_ERROR_NSUP_OFFSET;
  if (ViStatus s = CountAccess(desc_.faults.registers, registerAccesses_); s != VI_SUCCESS) return s;
  switch (offset) {
    case kIdRegister: {
      // Device class in bits 15-14, address space in 13-12 (3: A16 only,
      // 0: A16/A24, 1: A16/A32), manufacturer in 11-0.
      const unsigned spaceBits = desc_.memorySpace == 1 ? 3 : desc_.memorySpace == 2 ? 0 : 1;
      value = static_cast<ViUInt16>((static_cast<unsigned>(desc_.deviceClass) << 14) | (spaceBits << 12) |
                                    (desc_.manufacturerId & 0xFFF));
      break;
    }
    case kDeviceTypeRegister: value = desc_.modelCode; break;
    case kStatusRegister: value = 0x000C; break;  // ready, passed
    case kResponseRegister: value = ResponseRegister(); break;
    case kDataLowRegister:
      value = dataLow_;
      dataLowValid_ = false;
      break;
    default: value = 0; break;
  }
  return VI_SUCCESS;
}

ViStatus SimModule::Out16(ViUInt16 space, ViBusAddress offset, ViUInt16 value) {
  if (space != VI_A16_SPACE) return VI_ERROR_INV_SPACE;
  if (offset > kLastRegister) return VI_ERROR_INV_OFFSET;
  if (offset & 1) return VI_ERROR_NSUP_OFFSET;
  if (ViStatus s = CountAccess(desc_.faults.registers, registerAccesses_); s != VI_SUCCESS) return s;
  if (offset == kDataLowRegister && desc_.IsMessageBased()) WordSerialCommand(value);
  return VI_SUCCESS;
}

void SimModule::WordSerialCommand(std::uint16_t command) {
  if (desc_.faults.writeReadyDelayMs > 0)
    writeReadyAt_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(desc_.faults.writeReadyDelayMs);
  wordSerialError_ = false;
  dataLowValid_ = true;
  switch (command) {
    case kQueryVersions:
      dataLow_ = static_cast<std::uint16_t>(((desc_.firmware.major & 0xF) << 12) | ((desc_.firmware.minor & 0xF) << 8) |
                                            ((desc_.hardware.major & 0xF) << 4) | (desc_.hardware.minor & 0xF));
      break;
    case kQuerySerialHigh: dataLow_ = static_cast<std::uint16_t>(ReportedSerial() >> 16); break;
    case kQuerySerialLow: dataLow_ = static_cast<std::uint16_t>(ReportedSerial() & 0xFFFF); break;
    default:
      // Unknown word-serial commands are refused by clearing ERR*.
      wordSerialError_ = true;
      dataLowValid_ = false;
      break;
  }
}

std::uint32_t SimModule::ReportedSerial() const { return sim::ReportedSerial(desc_, flash_); }

// ---- messages -------------------------------------------------------------

ViStatus SimModule::Write(const std::uint8_t* bytes, std::uint32_t count, bool end) {
  if (!desc_.IsMessageBased()) return VI_ERROR_NSUP_OPER;
  if (ViStatus s = CountAccess(desc_.faults.write, writes_); s != VI_SUCCESS) return s;
  input_.append(reinterpret_cast<const char*>(bytes), count);
  if (!burn_.active && input_.compare(0, 5, "BURN ") == 0 && input_.size() >= 5) {
    input_.erase(0, 5);
    StartBurn();
  }
  if (burn_.active) {
    ConsumeBurnLines();
    if (end) EndOfBurnMessage();
    FlushBurn();
    return VI_SUCCESS;
  }
  if (end) {
    std::string command;
    command.swap(input_);
    Dispatch(std::move(command));
  } else if (input_.size() > kMaxCommandLength) {
    input_.clear();
    events_.Raise("Input error: message too long");
  }
  return VI_SUCCESS;
}

ViStatus SimModule::Read(std::uint8_t* buffer, std::uint32_t max, const ReadSettings& settings,
                         std::uint32_t& count) {
  count = 0;
  if (!desc_.IsMessageBased()) return VI_ERROR_NSUP_OPER;
  if (ViStatus s = CountAccess(desc_.faults.read, reads_); s != VI_SUCCESS) return s;
  if (!hasReply_) return VI_ERROR_TMO;
  if (reply_.Size() == 0) {
    // A reply of no bytes: the read ends at once with nothing.
    hasReply_ = false;
    return VI_SUCCESS;
  }
  while (count < max) {
    std::uint8_t byte = 0;
    if (!reply_.Next(byte)) return VI_ERROR_TMO;  // stalled, or END not honoured
    buffer[count++] = byte;
    // A stalled reply never brings END, not even after its last byte.
    const bool endHere = reply_.AtEnd();
    if (endHere) {
      if (!settings.suppressEnd) {
        hasReply_ = false;
        return VI_SUCCESS;
      }
    }
    if (settings.termCharEnabled && byte == settings.termChar) {
      if (endHere) hasReply_ = false;
      return VI_SUCCESS_TERM_CHAR;
    }
  }
  return VI_SUCCESS_MAX_CNT;
}

void SimModule::Clear() {
  if (burn_.active) {
    FlushBurn();
    burn_.active = false;
    events_.Raise("Burn error: interrupted by a device clear");
  }
  input_.clear();
  hasReply_ = false;
  reply_.Clear();
}

ViStatus SimModule::SetAttributeAllowed(ViAttr attribute) {
  const SetAttributeFault& fault = desc_.faults.setAttribute;
  if (!fault.Active() || fault.attribute != attribute) return VI_SUCCESS;
  return fault.access.Hits(++attributeSettings_) ? VI_ERROR_NSUP_ATTR_STATE : VI_SUCCESS;
}

bool SimModule::ReplaceReply(const std::string& command) {
  const auto fault = desc_.faults.replies.find(command);
  if (fault == desc_.faults.replies.end()) return false;
  reply_.Set(fault->second.Reply());
  hasReply_ = true;
  return true;
}

void SimModule::Reply(std::string text, std::int64_t stallAfter) {
  reply_.Set(std::move(text), stallAfter);
  hasReply_ = reply_.Size() > 0;
}

void SimModule::ReplyRecords(FlashRecords records, std::int64_t stallAfter) {
  const std::uint64_t size = records.TextSize();
  reply_.Set(size, [records = std::move(records)](std::string& out) mutable { records.AppendNext(out); },
             stallAfter);
  hasReply_ = size > 0;
}

void SimModule::Dispatch(std::string command) {
  // A new command discards a reply that was not read.
  hasReply_ = false;
  while (!command.empty() && (command.back() == '\n' || command.back() == '\r' ||
                              command.back() == ' ' || command.back() == '\t'))
    command.pop_back();
  const auto space = command.find(' ');
  const std::string word = command.substr(0, space);
  const std::string arguments = space == std::string::npos ? "" : command.substr(space + 1);
  const bool debug = desc_.mode == Mode::Debug;

  // A replaced reply stands in for whatever the module would answer.
  if (arguments.empty() && (word == "ID?" || word == "CHKS?" || word == "EVMSG?") && ReplaceReply(word)) {
    if (word == "EVMSG?") events_.Take();
    return;
  }
  if (word == "ARCH?" && !arguments.empty() && ReplaceReply("ARCH? base,len")) return;

  if (word == "ID?" && arguments.empty()) {
    if (!desc_.faults.noIdReply) Reply(IdentityText(desc_));
  } else if (word == "*CLS" && arguments.empty()) {
    events_.Clear();
    wordSerialError_ = false;
  } else if (word == "DEBUG" && arguments.empty() && !desc_.debuggerId.empty()) {
    // Only modules that have a debugger know the command.
    SwitchToDebug();
  } else if (word == "EVMSG?" && arguments.empty()) {
    Reply(events_.Take());
  } else if (word == "CHKS?" && arguments.empty()) {
    Reply(ChecksumReply(InspectImage(flash_, ImageBase(desc_))));
  } else if ((word == "ARCH?" || word == "ERASE") && !debug) {
    events_.Raise("Command needs the debugger: " + word);
  } else if (word == "ARCH?") {
    Archive(arguments);
  } else if (word == "ERASE") {
    Erase(arguments);
  } else {
    events_.Raise("Unknown command: " + command.substr(0, 40));
  }
}

void SimModule::SwitchToDebug() {
  events_.Clear();
  erased_.reset();
  if (desc_.mode == Mode::Debug) return;
  desc_.mode = Mode::Debug;
  // The module stays in its debugger until the power is cycled, also for
  // the next program that opens it.
  try {
    directory_.Update([&](Mainframe& mf) {
      if (ModuleDesc* m = mf.Find(desc_.frame, desc_.slot)) m->mode = Mode::Debug;
    });
  } catch (const DescriptionError& e) {
    std::cerr << "tavrel-vxisim: debug mode of " << resource_ << " not recorded: " << e.what() << "\n";
  }
}

// The reply is made from the flash as it is read, and the range is read
// only then: a large image never lies in memory whole.
void SimModule::Archive(const std::string& arguments) {
  if (!arguments.empty()) {
    // "ARCH? base,length": raw flash bytes as S3 records, no end record.
    std::uint32_t first = 0, length = 0;
    if (!ParseRange(arguments, first, length) || length == 0 || !flash_.Contains(first, length)) {
      events_.Raise("Archive error: range " + arguments + " is outside the flash");
      return;
    }
    ReplyRecords(FlashRecords(flash_, first, length, std::nullopt));
    return;
  }
  // "ARCH?": the whole image and one end record, a complete .LOD body.
  const std::uint32_t base = ImageBase(desc_);
  ParameterBlock block;
  std::uint32_t length = 0;
  if (ImageRangeUsable(flash_, base, block))
    length = block.rangeEnd - block.rangeStart;
  else
    events_.Raise("Archive error: no firmware image at " + Hex32(base));
  ReplyRecords(FlashRecords(flash_, base, length, base), desc_.faults.archiveStallAfter);
}

void SimModule::Erase(const std::string& arguments) {
  std::uint32_t first = 0, length = 0;
  if (!ParseRange(arguments, first, length) || length == 0) {
    events_.Raise("Erase error: bad range '" + arguments + "'");
    return;
  }
  if (!flash_.Contains(first, length)) {
    events_.Raise("Erase error: range " + arguments + " is outside the flash");
    return;
  }
  if (!desc_.faults.eraseEvent.empty()) {
    events_.Raise(desc_.faults.eraseEvent);
    return;
  }
  if (!flash_.Erase(first, length)) {
    events_.Raise("Erase error: flash device failed");
    return;
  }
  erased_ = std::make_pair(first, first + length);
}

// ---- burning --------------------------------------------------------------

void SimModule::StartBurn() {
  hasReply_ = false;
  burn_ = Burn{};
  burn_.active = true;
  if (desc_.mode == Mode::Debug && desc_.HasFlash()) {
    burn_.cells.emplace(flash_);
  } else {
    // The application does not program flash: the body is read and dropped.
    events_.Raise("Command needs the debugger: BURN");
  }
}

void SimModule::ConsumeBurnLines() {
  std::size_t begin = 0;
  for (auto lf = input_.find('\n'); lf != std::string::npos; lf = input_.find('\n', begin)) {
    BurnRecord(std::string_view(input_).substr(begin, lf - begin));
    begin = lf + 1;
  }
  input_.erase(0, begin);
  if (input_.size() > kMaxRecordLine) {
    BurnRecord(input_);
    input_.clear();
  }
}

void SimModule::BurnRecord(std::string_view line) {
  ++burn_.lines;
  if (burn_.endRecordSeen || !burn_.cells) return;
  SRecord record;
  if (!DecodeSRecord(line, record)) {
    if (!burn_.badRecordReported)
      events_.Raise("Burn error: bad S-record in line " + std::to_string(burn_.lines));
    burn_.badRecordReported = true;
    return;
  }
  if (record.type == 7 || record.type == 8 || record.type == 9) {
    burn_.endRecordSeen = true;
    return;
  }
  if (record.type == 0 || record.data.empty()) return;
  if (record.type != 3) {
    if (!burn_.badRecordReported)
      events_.Raise("Burn error: S" + std::to_string(record.type) + " records are not accepted");
    burn_.badRecordReported = true;
    return;
  }
  const std::uint64_t first = record.address;
  const std::uint64_t last = first + record.data.size();
  if (!erased_ || first < erased_->first || last > erased_->second) {
    if (!burn_.outsideReported)
      events_.Raise("Burn error: record at " + Hex32(record.address) + " is outside the erased range");
    burn_.outsideReported = true;
    return;
  }
  ProgramRecord(record);
}

// Programs one record inside the erased range into the flash, in place.
// Flash can only clear bits: a byte over unerased flash may not read back.
void SimModule::ProgramRecord(const SRecord& record) {
  const auto length = static_cast<std::uint32_t>(record.data.size());
  std::uint8_t* cells = burn_.cells->Cells(record.address, length);
  for (std::uint32_t i = 0; i < length; ++i) {
    cells[i] = static_cast<std::uint8_t>(cells[i] & record.data[i]);
    if (cells[i] != record.data[i] && !burn_.verifyReported) {
      char text[96];
      std::snprintf(text, sizeof text, "Burn error: byte at 0x%08X did not verify (wrote %02X, read %02X)",
                    static_cast<unsigned>(record.address + i), record.data[i], cells[i]);
      events_.Raise(text);
      burn_.verifyReported = true;
    }
  }
  // The fault: one byte reads back erased however it was programmed.
  if (desc_.faults.LosesByteIn(record.address, record.data.size()))
    cells[static_cast<std::uint32_t>(desc_.faults.lostByte) - record.address] = 0xFF;
}

void SimModule::EndOfBurnMessage() {
  if (burn_.endRecordSeen) {
    FinishBurn();
    return;
  }
  // END may come on every block, so a line cut by END normally continues
  // in the next block. Text that no S-record can hold means the sender gave
  // up and went on with a command: the burn ends without its end record and
  // the debugger picks up the command where it starts.
  if (IsRecordText(input_)) return;
  const std::size_t start = CommandStart(input_);
  std::string command = start == std::string::npos ? std::string() : input_.substr(start);
  input_.clear();
  FlushBurn();
  burn_.active = false;
  events_.Raise("Burn error: the data ended without an end record");
  if (!command.empty()) Dispatch(std::move(command));
}

void SimModule::FinishBurn() {
  FlushBurn();
  burn_.active = false;
  input_.clear();
  if (!desc_.faults.burnEvent.empty()) events_.Raise(desc_.faults.burnEvent);
}

// What the module has taken is in the flash file after every message, so
// that a burn cut short leaves what the flash would hold.
void SimModule::FlushBurn() {
  if (burn_.cells && !burn_.cells->WriteBack()) events_.Raise("Burn error: flash device failed");
}

}  // namespace tavrel::sim
