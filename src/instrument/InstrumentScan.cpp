// Filling a found-device record: position, IDs, device class, and the
// versions and serial number a module reports.
#include "instrument/Instrument.h"
#include "report/ErrorReporting.h"
#include "report/MessageCode.h"
#include "visa/AttributeRead.h"

namespace tavrel {

namespace {

// Word-serial commands sent through WordSerialChannel::Query, each answered with one 16-bit word.
constexpr std::uint16_t kQueryVersions = 0xC4FF;
constexpr std::uint16_t kQuerySerialHigh = 0xC6FF;
constexpr std::uint16_t kQuerySerialLow = 0xC5FF;
// Multiplier that combines frame and slot into positionKey.
constexpr std::int32_t kSlotsPerFrame = 13;

// The module's VXI device class, from our simulator's attribute or, on a
// library that does not know it, from the standard one.
ViStatus ReadDeviceClass(ViSession session, std::uint16_t& deviceClass) {
  ViUInt32 value = 0;
  // The simulator's own attribute is asked first; only a not-supported answer falls back to the
  // standard VXI attribute.
  ViStatus status = GetAttribute(session, TAVREL_ATTR_DEVICE_CLASS, value);
  if (status == VI_ERROR_NSUP_ATTR) {
    ViUInt16 standard = 0;
    status = GetAttribute(session, VI_ATTR_VXI_DEV_CLASS, standard);
    value = standard;
  }
  // Only the low 16 bits are kept, which is the value compared against VI_VXI_CLASS_MESSAGE.
  deviceClass = static_cast<std::uint16_t>(value & 0xFFFF);
  return status;
}

}  // namespace

// Returns false only when the resource name is refused. Every other outcome returns true and
// leaves a partial record, with slotnum or framenum set to -1 where the scan stopped.
bool CInstrument::Init(const char* resourceName, ScanPass pass) {
  if (!SetDeviceName(resourceName)) return false;
  timeout = kDefaultTimeoutMs;

  if (!isOpen) {
    ViStatus lockStatus = VI_SUCCESS;
    // If the open fails, the record keeps only its name and default time-out.
    if (!Channel().Open(lockStatus)) return true;
  }

  ViInt16 slot = 0;
  if (ViIsError(GetAttribute(session, VI_ATTR_SLOT, slot))) {
    ShowError(kErrGetAttribute);
    slotnum = -1;
    return true;
  }
  slotnum = slot;
  if (slotnum <= 0) {
    // The slot-0 controller is never examined further.
    slotnum = -1;
    return true;
  }

  ViInt16 frame = 0;
  if (ViIsError(GetAttribute(session, VI_ATTR_INTF_NUM, frame))) {
    framenum = -1;
    return true;
  }
  framenum = frame;
  // For example, frame 1 slot 3 gives 1 * 13 + 3 = 16.
  positionKey = static_cast<std::uint16_t>(framenum * kSlotsPerFrame + slotnum);

  // A failed attribute read marks the whole position as unknown.
  auto attributeFailed = [this] {
    ShowError(kErrGetAttribute);
    slotnum = -1;
    framenum = -1;
    return true;
  };
  if (ViIsError(GetAttribute(session, VI_ATTR_MANF_ID, manufactureID))) return attributeFailed();
  if (ViIsError(GetAttribute(session, VI_ATTR_MODEL_CODE, modelCode))) return attributeFailed();

  // Another application holds it: listed with its IDs only.
  if (!locked) return true;

  ViUInt16 memorySpace = 0;
  if (ViIsError(GetAttribute(session, VI_ATTR_MEM_SPACE, memorySpace))) return attributeFailed();
  // For a module whose memory space is not A32, only the low 12 bits of the model code are kept.
  if (memorySpace != VI_A32_SPACE) modelCode &= 0x0FFF;

  std::uint16_t deviceClass = 0;
  if (ViIsError(ReadDeviceClass(session, deviceClass))) return attributeFailed();
  messageBased = (deviceClass == VI_VXI_CLASS_MESSAGE) ? 1 : 0;
  if (!messageBased) return true;

  // On this pass the module is only told to restart into its debugger; its queries are left to a
  // later pass.
  if (pass == ScanPass::VilkFirst) {
    SetDebugMode(session);
    return true;
  }
  ModuleCommands commands = Commands();
  // A module in its debugger reports its identity through the parameter block rather than through
  // the word-serial version query.
  if (commands.TestForDebugMode()) {
    commands.ClearStatus();
    commands.ReadBlockIdentity();
    return true;
  }
  if (slotnum > 0 && framenum >= 0) {
    commands.ClearStatus();
    commands.ReadVersions();
  }
  return true;
}

bool ModuleCommands::ReadVersions() {
  ModuleIdentity& m = module_;
  if (!m.messageBased) return false;
  std::uint16_t reply = 0;
  if (WordSerialChannel(m).Query(kQueryVersions, &reply) != ChannelResult::Ok) {
    // On failure all four fields read 0xFFFF, the same as a record that was never filled.
    m.fwmajor_ver = m.fwminor_ver = m.hwmajor_ver = m.hwminor_ver = 0xFFFF;
    return false;
  }
  // Each nibble is one version number: a reply of 0x1234 gives firmware 1.2 and hardware 3.4.
  m.fwmajor_ver = (reply >> 12) & 0xF;
  m.fwminor_ver = (reply >> 8) & 0xF;
  m.hwmajor_ver = (reply >> 4) & 0xF;
  m.hwminor_ver = reply & 0xF;
  return true;
}

bool ModuleCommands::ReadSerialNumber() {
  WordSerialChannel channel(module_);
  std::uint16_t high = 0;
  std::uint16_t low = 0;
  // If the high-word query fails, the low-word query is never sent.
  if (channel.Query(kQuerySerialHigh, &high) != ChannelResult::Ok ||
      channel.Query(kQuerySerialLow, &low) != ChannelResult::Ok) {
    module_.serialnumber = 0xFFFFFFFF;
    return false;
  }
  // For example, high 0x0001 and low 0x0002 give 0x00010002.
  module_.serialnumber = (static_cast<std::uint32_t>(high) << 16) | low;
  return true;
}

}  // namespace tavrel
