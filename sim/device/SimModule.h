// One simulated VXI module as a VISA session sees it: its word-serial
// registers, its message commands, its flash and its faults.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "device/EventQueue.h"
#include "device/ReplyStream.h"
#include "model/Flash.h"
#include "model/FlashRecords.h"
#include "model/FlashWindow.h"
#include "model/Mainframe.h"
#include "model/SRecordLine.h"
#include "model/SimDirectory.h"
#include "visa/VisaTypes.h"

namespace tavrel::sim {

struct ReadSettings {
  bool termCharEnabled = false;
  std::uint8_t termChar = '\n';
  bool suppressEnd = false;
};

class SimModule {
 public:
  SimModule(SimDirectory directory, std::string resourceName, ModuleDesc desc);

  const ModuleDesc& Desc() const { return desc_; }
  // Faults given while the module is in use (`tavrel-sim fault` on a
  // running client): other faults than it has start their counts afresh,
  // so that "the Nth access" counts from now.
  void UseFaults(const Faults& faults);
  const std::string& ResourceName() const { return resource_; }

  // Word-serial and configuration registers in A16 space.
  ViStatus In16(ViUInt16 space, ViBusAddress offset, ViUInt16& value);
  ViStatus Out16(ViUInt16 space, ViBusAddress offset, ViUInt16 value);

  // Message bytes from the controller; `end` marks the last byte with END.
  ViStatus Write(const std::uint8_t* bytes, std::uint32_t count, bool end);
  // The module's reply; VI_ERROR_TMO when nothing (more) will come.
  ViStatus Read(std::uint8_t* buffer, std::uint32_t max, const ReadSettings& settings,
                std::uint32_t& count);
  // Device clear: drops the pending input and reply.
  void Clear();
  // Whether a session may set this attribute now (the fail_set_attribute
  // fault counts every setting of its attribute).
  ViStatus SetAttributeAllowed(ViAttr attribute);

 private:
  ViStatus CountAccess(const AccessFault& fault, std::uint32_t& counter);
  std::uint16_t ResponseRegister() const;
  void WordSerialCommand(std::uint16_t command);

  void Dispatch(std::string command);
  // The replaced reply of a command that has a replies fault; false when
  // the command has none.
  bool ReplaceReply(const std::string& command);
  void Reply(std::string text, std::int64_t stallAfter = -1);
  void ReplyRecords(FlashRecords records, std::int64_t stallAfter = -1);
  void Archive(const std::string& arguments);
  void Erase(const std::string& arguments);
  void SwitchToDebug();
  std::uint32_t ReportedSerial() const;

  void StartBurn();
  void ConsumeBurnLines();
  void BurnRecord(std::string_view line);
  void ProgramRecord(const SRecord& record);
  void EndOfBurnMessage();
  void FinishBurn();
  void FlushBurn();

  SimDirectory directory_;
  std::string resource_;
  ModuleDesc desc_;
  Flash flash_;
  EventQueue events_;

  std::string input_;  // message bytes not yet acted on
  ReplyStream reply_;
  bool hasReply_ = false;  // also for an empty reply, which a read ends at once

  std::uint16_t dataLow_ = 0;
  bool dataLowValid_ = false;
  bool wordSerialError_ = false;

  std::optional<std::pair<std::uint32_t, std::uint32_t>> erased_;  // [first, last+1)

  struct Burn {
    bool active = false;
    bool endRecordSeen = false;
    std::size_t lines = 0;
    std::optional<FlashWindow> cells;  // none: the body is read and dropped
    bool badRecordReported = false, outsideReported = false, verifyReported = false;
  } burn_;

  std::uint32_t writes_ = 0, reads_ = 0, registerAccesses_ = 0, attributeSettings_ = 0;
  std::chrono::steady_clock::time_point writeReadyAt_{};  // write_ready_delay fault
};

}  // namespace tavrel::sim
