/*
 * Answers viGetAttribute and viSetAttribute for resource-manager and instrument sessions. A get
 * first tries CommonAttribute, which serves the timeout, version, lock-state and manufacturer
 * attributes shared by every session, and only then reads the instrument's own values from its
 * session settings and its module's ModuleDesc. Each value is copied out with memcpy at its own
 * width, so the caller's buffer receives exactly that many bytes. A set accepts only the timeout
 * and, on instruments, the END, termination-character and suppress-END settings. Any other
 * attribute is refused as read-only when IsReadOnly lists it, and as unsupported otherwise.
 */
#include "library/Attributes.h"

#include <cstdio>
#include <cstring>

#include "library/StatusText.h"
#include "values/MakerId.h"

namespace tavrel::sim {
namespace {

constexpr ViUInt32 kSpecVersion = 0x00500800;  // VISA 5.8
constexpr ViUInt32 kImplVersion = 0x00010000;
// Reported as the resource manufacturer name, and appended in parentheses to the interface
// instance name.
constexpr const char* kLibraryName = "Tavrel simulated VXI mainframe";

// Put8, Put16 and Put32 copy through memcpy, so the caller's buffer need not be aligned for the
// type. Each returns VI_SUCCESS, so callers can return its result directly.
ViStatus Put8(void* out, std::uint8_t v) {
  std::memcpy(out, &v, sizeof v);
  return VI_SUCCESS;
}
ViStatus Put16(void* out, std::uint16_t v) {
  std::memcpy(out, &v, sizeof v);
  return VI_SUCCESS;
}
ViStatus Put32(void* out, std::uint32_t v) {
  std::memcpy(out, &v, sizeof v);
  return VI_SUCCESS;
}
ViStatus PutText(void* out, const std::string& text) {
  // VISA string attributes fill a buffer of 256 bytes at most.
  const std::size_t n = text.size() < 255 ? text.size() : 255;
  // At most 255 characters are kept, so the text plus its terminating NUL stays within 256 bytes.
  // A 300-character name comes back cut to its first 255.
  std::memcpy(out, text.data(), n);
  static_cast<char*>(out)[n] = '\0';
  return VI_SUCCESS;
}

// Attributes every session has.
bool CommonAttribute(ViAttr attr, ViUInt32 timeout, ViAccessMode lockState, void* value, ViStatus& status) {
  // Returns true with status set when attr is one of the shared attributes, so callers fall
  // through to their own cases only on false. The manager passes VI_NO_LOCK as its lock state.
  switch (attr) {
    case VI_ATTR_TMO_VALUE: status = Put32(value, timeout); return true;
    case VI_ATTR_RSRC_IMPL_VERSION: status = Put32(value, kImplVersion); return true;
    case VI_ATTR_RSRC_SPEC_VERSION: status = Put32(value, kSpecVersion); return true;
    case VI_ATTR_RSRC_LOCK_STATE: status = Put32(value, lockState); return true;
    // This is the library's maker ID, not the module's. VI_ATTR_MANF_ID below reports the module's
    // m.manufacturerId instead.
    case VI_ATTR_RSRC_MANF_ID: status = Put16(value, static_cast<std::uint16_t>(MAKER_VXI_ID)); return true;
    case VI_ATTR_RSRC_MANF_NAME: status = PutText(value, kLibraryName); return true;
    default: return false;
  }
}

// Only decides which error a refused set returns: VI_ERROR_ATTR_READONLY for these,
// VI_ERROR_NSUP_ATTR for the rest. It does not block a set by itself.
bool IsReadOnly(ViAttr attr) {
  switch (attr) {
    case VI_ATTR_RSRC_CLASS: case VI_ATTR_RSRC_NAME: case VI_ATTR_RSRC_IMPL_VERSION:
    case VI_ATTR_RSRC_LOCK_STATE: case VI_ATTR_RSRC_SPEC_VERSION: case VI_ATTR_INTF_TYPE:
    case VI_ATTR_RSRC_MANF_NAME: case VI_ATTR_RSRC_MANF_ID: case VI_ATTR_INTF_NUM:
    case VI_ATTR_MANF_NAME: case VI_ATTR_MODEL_NAME: case VI_ATTR_INTF_INST_NAME:
    case VI_ATTR_VXI_DEV_CLASS: case VI_ATTR_VXI_LA: case VI_ATTR_MANF_ID: case VI_ATTR_MEM_SPACE:
    case VI_ATTR_MODEL_CODE: case VI_ATTR_SLOT: case TAVREL_ATTR_DEVICE_CLASS:
      return true;
    default: return false;
  }
}

ViStatus SetTimeout(ViUInt32& timeout, ViAttrState value) {
  // Values that do not fit in 32 bits are refused rather than truncated, e.g. 0x100000000 gives
  // VI_ERROR_NSUP_ATTR_STATE. 0 is accepted.
  if (value > 0xFFFFFFFFull) return VI_ERROR_NSUP_ATTR_STATE;
  timeout = static_cast<ViUInt32>(value);
  return VI_SUCCESS;
}

ViStatus SetBoolean(bool& flag, ViAttrState value) {
  // Only 0 and 1 are accepted. 2 or any larger value is refused and leaves the flag as it was.
  if (value > 1) return VI_ERROR_NSUP_ATTR_STATE;
  flag = value == 1;
  return VI_SUCCESS;
}

}  // namespace

ViStatus GetManagerAttribute(const ManagerSession& session, ViAttr attr, void* value) {
  // A null value buffer is refused before any attribute is looked up.
  if (value == nullptr) return VI_ERROR_USER_BUF;
  ViStatus status = VI_SUCCESS;
  // Slot and frame are not attributes of the resource manager: callers that
  // report an error against it can only say "Frame and slot unknown".
  if (CommonAttribute(attr, session.timeout, VI_NO_LOCK, value, status)) return status;
  // Everything outside CommonAttribute is unsupported on the manager, including the read-only
  // instrument attributes.
  return VI_ERROR_NSUP_ATTR;
}

ViStatus SetManagerAttribute(ManagerSession& session, ViAttr attr, ViAttrState value) {
  if (attr == VI_ATTR_TMO_VALUE) return SetTimeout(session.timeout, value);
  // The timeout is the only writable manager attribute.
  return IsReadOnly(attr) ? VI_ERROR_ATTR_READONLY : VI_ERROR_NSUP_ATTR;
}

ViStatus GetInstrumentAttribute(const InstrumentSession& session, ViAttr attr, void* value) {
  if (value == nullptr) return VI_ERROR_USER_BUF;
  ViStatus status = VI_SUCCESS;
  // The common attributes answer first, so the cases below never see the timeout, version or
  // lock-state attributes.
  if (CommonAttribute(attr, session.timeout, session.lockType, value, status)) return status;
  const ModuleDesc& m = session.module->Desc();
  switch (attr) {
    case VI_ATTR_RSRC_NAME: return PutText(value, session.module->ResourceName());
    case VI_ATTR_RSRC_CLASS: return PutText(value, "INSTR");
    case VI_ATTR_INTF_TYPE:
      // rfind at position 0 only tests a prefix. "GPIB-VXI1::16::INSTR" reports VI_INTF_GPIB_VXI,
      // while "VXI0::24::INSTR" reports VI_INTF_VXI.
      return Put16(value, session.module->ResourceName().rfind("GPIB-VXI", 0) == 0 ? VI_INTF_GPIB_VXI : VI_INTF_VXI);
    // The interface number is the module's frame, not the board number written in the resource
    // name.
    case VI_ATTR_INTF_NUM: return Put16(value, static_cast<std::uint16_t>(m.frame));
    case VI_ATTR_INTF_INST_NAME:
      // The part before the first "::", then kLibraryName in parentheses. For example,
      // "VXI0::24::INSTR" gives "VXI0 (" followed by the library name and ")".
      return PutText(value, session.module->ResourceName().substr(0, session.module->ResourceName().find("::")) +
                                " (" + kLibraryName + ")");
    case VI_ATTR_SLOT: return Put16(value, static_cast<std::uint16_t>(m.slot));
    case VI_ATTR_VXI_LA: return Put16(value, static_cast<std::uint16_t>(m.address));
    case VI_ATTR_MANF_ID: return Put16(value, m.manufacturerId);
    case VI_ATTR_MODEL_CODE: return Put16(value, m.modelCode);
    case VI_ATTR_MEM_SPACE: return Put16(value, m.memorySpace);
    case VI_ATTR_VXI_DEV_CLASS:
    case TAVREL_ATTR_DEVICE_CLASS:
      // Both device-class attributes report the same m.deviceClass.
      return Put16(value, static_cast<std::uint16_t>(m.deviceClass));
    case VI_ATTR_MANF_NAME: {
      if (!m.manufacturerName.empty()) return PutText(value, m.manufacturerName);
      char text[32];
      // Without a name, the ID is printed in hex with at least three digits, e.g. ID 0xFB gives
      // "Manufacturer 0x0FB". 32 bytes hold any 16-bit ID in this form.
      std::snprintf(text, sizeof text, "Manufacturer 0x%03X", m.manufacturerId);
      return PutText(value, text);
    }
    case VI_ATTR_MODEL_NAME: {
      if (!m.modelName.empty()) return PutText(value, m.modelName);
      char text[32];
      // Model code 0x12 gives "Model 0x0012".
      std::snprintf(text, sizeof text, "Model 0x%04X", m.modelCode);
      return PutText(value, text);
    }
    // Booleans are written as a 16-bit VI_TRUE or VI_FALSE.
    case VI_ATTR_SEND_END_EN: return Put16(value, session.sendEnd ? VI_TRUE : VI_FALSE);
    case VI_ATTR_TERMCHAR: return Put8(value, session.termChar);
    case VI_ATTR_TERMCHAR_EN: return Put16(value, session.termCharEnabled ? VI_TRUE : VI_FALSE);
    case VI_ATTR_SUPPRESS_END_EN: return Put16(value, session.suppressEnd ? VI_TRUE : VI_FALSE);
    default: return VI_ERROR_NSUP_ATTR;
  }
}

ViStatus SetInstrumentAttribute(InstrumentSession& session, ViAttr attr, ViAttrState value) {
  switch (attr) {
    case VI_ATTR_TMO_VALUE: return SetTimeout(session.timeout, value);
    case VI_ATTR_SEND_END_EN: return SetBoolean(session.sendEnd, value);
    case VI_ATTR_TERMCHAR_EN: return SetBoolean(session.termCharEnabled, value);
    case VI_ATTR_SUPPRESS_END_EN: return SetBoolean(session.suppressEnd, value);
    case VI_ATTR_TERMCHAR:
      // The termination character must fit in one byte. 0x100 is refused and leaves termChar
      // unchanged.
      if (value > 0xFF) return VI_ERROR_NSUP_ATTR_STATE;
      session.termChar = static_cast<std::uint8_t>(value);
      return VI_SUCCESS;
    default: return IsReadOnly(attr) ? VI_ERROR_ATTR_READONLY : VI_ERROR_NSUP_ATTR;
  }
}

}  // namespace tavrel::sim
