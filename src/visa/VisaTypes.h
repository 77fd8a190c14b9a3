// Our own declarations of the part of the VISA C API that Tavrel and the
// simulated mainframe use. Values are the standard ones of the VISA
// specification; sizes follow its 64-bit Linux binding.
#pragma once

#include <cstdint>

extern "C" {

// Signed 32 bits, so an error with the top bit set, such as 0xBFFF0011, reads as negative and
// ViIsError needs only a sign test. Completions and warnings such as 0x3FFF0006 stay positive.
typedef std::int32_t ViStatus;
typedef std::uint32_t ViUInt32;
typedef std::int32_t ViInt32;
typedef std::uint16_t ViUInt16;
typedef std::int16_t ViInt16;
typedef std::uint8_t ViUInt8;
typedef std::int8_t ViInt8;
typedef char ViChar;
typedef unsigned char ViByte;
// A VISA boolean is 16 bits wide, which is why VI_TRUE and VI_FALSE below are ViUInt16.
typedef ViUInt16 ViBoolean;
// Sessions and find lists are 32-bit handles of the same type, so VisaLibrary::viClose accepts
// either as a ViObject.
typedef ViUInt32 ViObject;
typedef ViObject ViSession;
typedef ViObject ViFindList;
typedef ViUInt32 ViAttr;
typedef ViUInt32 ViAccessMode;
typedef ViUInt32 ViEventType;
// 64-bit on 64-bit Linux, as the VISA binding for LP64 platforms says.
typedef std::uint64_t ViAttrState;
// Bus addresses and sizes are 64 bits, like ViAttrState, so the offset given to viIn16 and viOut16
// is 64-bit.
typedef std::uint64_t ViBusAddress;
typedef std::uint64_t ViBusSize;

// Strings are plain char buffers. viFindRsrc, viFindNext and viStatusDesc write into a ViChar
// buffer supplied by the caller.
typedef ViChar* ViString;
typedef const ViChar* ViConstString;
typedef ViString ViRsrc;
typedef ViConstString ViConstRsrc;
typedef ViConstString ViConstKeyId;
// ViBuf and ViPBuf are the same byte pointer. viRead fills one, and viWrite reads from a
// ViConstBuf.
typedef ViByte* ViBuf;
typedef const ViByte* ViConstBuf;
typedef ViUInt32* ViPUInt32;
typedef ViUInt16* ViPUInt16;
typedef ViSession* ViPSession;
typedef ViFindList* ViPFindList;
typedef ViByte* ViPBuf;

}  // extern "C"

// Completion and warning codes.
constexpr ViStatus VI_SUCCESS = 0;
// Success codes other than zero are positive, so a test such as status >= VI_SUCCESS, as in
// GetAttribute, accepts them along with VI_SUCCESS.
constexpr ViStatus VI_SUCCESS_EVENT_DIS = 0x3FFF0003;
constexpr ViStatus VI_SUCCESS_QUEUE_EMPTY = 0x3FFF0004;
constexpr ViStatus VI_SUCCESS_TERM_CHAR = 0x3FFF0005;
constexpr ViStatus VI_SUCCESS_MAX_CNT = 0x3FFF0006;
constexpr ViStatus VI_WARN_UNKNOWN_STATUS = 0x3FFF0085;

// Error codes (negative as 32-bit signed values).
constexpr ViStatus VI_ERROR_SYSTEM_ERROR = static_cast<ViStatus>(0xBFFF0000u);
// Each error is written as an unsigned literal and cast, so the stored ViStatus carries the top
// bit as its sign.
constexpr ViStatus VI_ERROR_INV_OBJECT = static_cast<ViStatus>(0xBFFF000Eu);
constexpr ViStatus VI_ERROR_RSRC_LOCKED = static_cast<ViStatus>(0xBFFF000Fu);
constexpr ViStatus VI_ERROR_INV_EXPR = static_cast<ViStatus>(0xBFFF0010u);
constexpr ViStatus VI_ERROR_RSRC_NFOUND = static_cast<ViStatus>(0xBFFF0011u);
constexpr ViStatus VI_ERROR_INV_RSRC_NAME = static_cast<ViStatus>(0xBFFF0012u);
constexpr ViStatus VI_ERROR_INV_ACC_MODE = static_cast<ViStatus>(0xBFFF0013u);
constexpr ViStatus VI_ERROR_TMO = static_cast<ViStatus>(0xBFFF0015u);
constexpr ViStatus VI_ERROR_NSUP_ATTR = static_cast<ViStatus>(0xBFFF001Du);
constexpr ViStatus VI_ERROR_NSUP_ATTR_STATE = static_cast<ViStatus>(0xBFFF001Eu);
constexpr ViStatus VI_ERROR_INV_LOCK_TYPE = static_cast<ViStatus>(0xBFFF0020u);
constexpr ViStatus VI_ERROR_INV_EVENT = static_cast<ViStatus>(0xBFFF0026u);
constexpr ViStatus VI_ERROR_INV_MECH = static_cast<ViStatus>(0xBFFF0027u);
constexpr ViStatus VI_ERROR_ABORT = static_cast<ViStatus>(0xBFFF0030u);
constexpr ViStatus VI_ERROR_BERR = static_cast<ViStatus>(0xBFFF0038u);
constexpr ViStatus VI_ERROR_ALLOC = static_cast<ViStatus>(0xBFFF003Cu);
constexpr ViStatus VI_ERROR_IO = static_cast<ViStatus>(0xBFFF003Eu);
constexpr ViStatus VI_ERROR_INV_SPACE = static_cast<ViStatus>(0xBFFF004Eu);
constexpr ViStatus VI_ERROR_INV_OFFSET = static_cast<ViStatus>(0xBFFF0051u);
constexpr ViStatus VI_ERROR_NSUP_OFFSET = static_cast<ViStatus>(0xBFFF0054u);
constexpr ViStatus VI_ERROR_NSUP_OPER = static_cast<ViStatus>(0xBFFF0067u);
constexpr ViStatus VI_ERROR_USER_BUF = static_cast<ViStatus>(0xBFFF0071u);
constexpr ViStatus VI_ERROR_NSUP_WIDTH = static_cast<ViStatus>(0xBFFF0076u);
constexpr ViStatus VI_ERROR_INV_PARAMETER = static_cast<ViStatus>(0xBFFF0078u);
constexpr ViStatus VI_ERROR_INV_LENGTH = static_cast<ViStatus>(0xBFFF0083u);
constexpr ViStatus VI_ERROR_SESN_NLOCKED = static_cast<ViStatus>(0xBFFF009Cu);
// VisaLibrary returns this from every forwarding call while no library is loaded.
constexpr ViStatus VI_ERROR_LIBRARY_NFOUND = static_cast<ViStatus>(0xBFFF009Eu);

// Attributes.
constexpr ViAttr VI_ATTR_RSRC_CLASS = 0xBFFF0001u;
constexpr ViAttr VI_ATTR_RSRC_NAME = 0xBFFF0002u;
constexpr ViAttr VI_ATTR_RSRC_IMPL_VERSION = 0x3FFF0003u;
constexpr ViAttr VI_ATTR_RSRC_LOCK_STATE = 0x3FFF0004u;
constexpr ViAttr VI_ATTR_SEND_END_EN = 0x3FFF0016u;
constexpr ViAttr VI_ATTR_TERMCHAR = 0x3FFF0018u;
constexpr ViAttr VI_ATTR_TMO_VALUE = 0x3FFF001Au;
constexpr ViAttr VI_ATTR_SUPPRESS_END_EN = 0x3FFF0036u;
constexpr ViAttr VI_ATTR_TERMCHAR_EN = 0x3FFF0038u;
constexpr ViAttr VI_ATTR_VXI_DEV_CLASS = 0x3FFF006Cu;
constexpr ViAttr VI_ATTR_VXI_LA = 0x3FFF00D5u;
constexpr ViAttr VI_ATTR_MANF_ID = 0x3FFF00D9u;
constexpr ViAttr VI_ATTR_MEM_SPACE = 0x3FFF00DEu;
constexpr ViAttr VI_ATTR_MODEL_CODE = 0x3FFF00DFu;
constexpr ViAttr VI_ATTR_SLOT = 0x3FFF00E8u;
constexpr ViAttr VI_ATTR_RSRC_SPEC_VERSION = 0x3FFF0170u;
constexpr ViAttr VI_ATTR_INTF_TYPE = 0x3FFF0171u;
constexpr ViAttr VI_ATTR_RSRC_MANF_NAME = 0xBFFF0174u;
constexpr ViAttr VI_ATTR_RSRC_MANF_ID = 0x3FFF0175u;
constexpr ViAttr VI_ATTR_INTF_NUM = 0x3FFF0176u;
constexpr ViAttr VI_ATTR_MANF_NAME = 0xBFFF0072u;
constexpr ViAttr VI_ATTR_MODEL_NAME = 0xBFFF0077u;
constexpr ViAttr VI_ATTR_INTF_INST_NAME = 0xBFFF00E9u;

// The device-class attribute that Tavrel reads first; VISA libraries other
// than our simulator answer it with VI_ERROR_NSUP_ATTR.
constexpr ViAttr TAVREL_ATTR_DEVICE_CLASS = 0x3FFF4028u;

// Other constants.
constexpr ViUInt16 VI_TRUE = 1;
constexpr ViUInt16 VI_FALSE = 0;
// The handle value meaning no session; g_viDefaultRM holds it while none is open.
constexpr ViSession VI_NULL = 0;
// The size of the description buffer that viFindRsrc and viFindNext write into.
constexpr int VI_FIND_BUFLEN = 256;
// Values of VI_ATTR_INTF_TYPE: VXI reached directly, or through a GPIB-VXI controller.
constexpr ViUInt16 VI_INTF_VXI = 2;
constexpr ViUInt16 VI_INTF_GPIB_VXI = 3;
// Address spaces for the space argument of viIn16 and viOut16.
constexpr ViUInt16 VI_A16_SPACE = 1;
constexpr ViUInt16 VI_A24_SPACE = 2;
constexpr ViUInt16 VI_A32_SPACE = 3;
// Lock types for viLock and access modes for viOpen; VI_LOAD_CONFIG is an open mode, not a lock.
constexpr ViAccessMode VI_NO_LOCK = 0;
constexpr ViAccessMode VI_EXCLUSIVE_LOCK = 1;
constexpr ViAccessMode VI_SHARED_LOCK = 2;
constexpr ViAccessMode VI_LOAD_CONFIG = 4;
constexpr ViUInt32 VI_TMO_IMMEDIATE = 0;
// Timeouts are in milliseconds; 0 means return at once, and all bits set means wait without limit.
constexpr ViUInt32 VI_TMO_INFINITE = 0xFFFFFFFFu;
// Values of VI_ATTR_VXI_DEV_CLASS.
constexpr ViUInt16 VI_VXI_CLASS_MEMORY = 0;
constexpr ViUInt16 VI_VXI_CLASS_EXTENDED = 1;
constexpr ViUInt16 VI_VXI_CLASS_MESSAGE = 2;
constexpr ViUInt16 VI_VXI_CLASS_REGISTER = 3;
constexpr ViUInt16 VI_VXI_CLASS_OTHER = 4;
constexpr ViEventType VI_ALL_ENABLED_EVENTS = 0x3FFF7FFFu;
constexpr ViUInt16 VI_QUEUE = 1;
constexpr ViUInt16 VI_ALL_MECH = 0xFFFF;

// Status helpers.
inline bool ViIsError(ViStatus s) { return s < 0; }
