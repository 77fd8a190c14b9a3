// Resources, sessions, attributes and locks, as a VISA client sees them.
#include <cstring>

#include "SimFixture.h"

namespace tavrel::sim::test {
namespace {

using ResourceTest = SimTest;

// Collects every match: viFindRsrc gives the first name and the count, and viFindNext is called
// count-1 times. One more call must report VI_ERROR_RSRC_NFOUND, and then the list is closed. A
// failed search returns an empty vector, with its status written to status if that is given.
std::vector<std::string> FindAll(ViSession rm, const char* expression, ViStatus* status = nullptr) {
  std::vector<std::string> names;
  ViFindList list = VI_NULL;
  ViUInt32 count = 0;
  char name[VI_FIND_BUFLEN];
  const ViStatus s = Visa().viFindRsrc(rm, expression, &list, &count, name);
  if (status) *status = s;
  if (s != VI_SUCCESS) return names;
  names.push_back(name);
  for (ViUInt32 i = 1; i < count; ++i) {
    EXPECT_EQ(Visa().viFindNext(list, name), VI_SUCCESS);
    names.push_back(name);
  }
  EXPECT_EQ(Visa().viFindNext(list, name), VI_ERROR_RSRC_NFOUND);
  EXPECT_EQ(Visa().viClose(list), VI_SUCCESS);
  return names;
}

TEST_F(ResourceTest, ListsEveryResourceInDescriptionOrder) {
  const ViSession rm = OpenManager();
  EXPECT_NE(rm, VI_NULL);
  // Names follow description order, and each logical address is the slot times 8. Frame 0 slots 2,
  // 4 and 6 give 16, 32 and 48, frame 1 slot 3 gives VXI1::24, and the controller is VXI0::0.
  EXPECT_EQ(FindAll(rm, "?*INSTR"),
            (std::vector<std::string>{"VXI0::0::INSTR", "VXI0::16::INSTR", "VXI0::32::INSTR", "VXI0::48::INSTR",
                                      "VXI1::24::INSTR"}));
}

TEST_F(ResourceTest, ExpressionsSelectAndRejectAsVisaDoes) {
  const ViSession rm = OpenManager();
  EXPECT_EQ(FindAll(rm, "VXI1?*"), std::vector<std::string>{"VXI1::24::INSTR"});
  // Matching ignores case. [13]? is a 1 or 3 followed by any one character, selecting 16 and 32
  // but not 0, 48 or 24.
  EXPECT_EQ(FindAll(rm, "vxi0::[13]?::instr"), (std::vector<std::string>{"VXI0::16::INSTR", "VXI0::32::INSTR"}));
  // 4+ is one or more 4s before the 8, and the alternation admits either interface name.
  EXPECT_EQ(FindAll(rm, "(GPIB-VXI|VXI)0::4+8::INSTR"), std::vector<std::string>{"VXI0::48::INSTR"});
  ViStatus status = VI_SUCCESS;
  EXPECT_TRUE(FindAll(rm, "GPIB?*INSTR", &status).empty());
  EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND);
  // A leading * and an attribute clause in braces are both rejected as invalid expressions.
  FindAll(rm, "*INSTR", &status);
  EXPECT_EQ(status, VI_ERROR_INV_EXPR);
  FindAll(rm, "?*INSTR{VI_ATTR_SLOT==2}", &status);
  EXPECT_EQ(status, VI_ERROR_INV_EXPR);
}

TEST_F(ResourceTest, GpibVxiFramesAreNamedByTheirInterface) {
  std::string yaml = kTestMainframe;
  // 14 is the length of "  - number: 1\n", and the inserted line makes frame 1 a GPIB-VXI
  // interface.
  yaml.replace(yaml.find("  - number: 1\n"), 14, "  - number: 1\n    interface: GPIB-VXI\n");
  Describe(yaml);
  EXPECT_EQ(FindAll(OpenManager(), "GPIB-VXI?*"), std::vector<std::string>{"GPIB-VXI1::24::INSTR"});
  ViUInt16 type = 0, number = 0;
  // Passing no place for the session gives VI_ERROR_USER_BUF. rm_ is already open from the
  // OpenManager call above.
  EXPECT_EQ(Visa().viOpen(rm_, "GPIB-VXI1::24::INSTR", VI_NO_LOCK, 0, nullptr), VI_ERROR_USER_BUF);
  // The name is accepted in lower case and without ::INSTR.
  const ViSession vi = Open("gpib-vxi1::24");
  EXPECT_EQ(Visa().viGetAttribute(vi, VI_ATTR_INTF_TYPE, &type), VI_SUCCESS);
  EXPECT_EQ(Visa().viGetAttribute(vi, VI_ATTR_INTF_NUM, &number), VI_SUCCESS);
  EXPECT_EQ(type, VI_INTF_GPIB_VXI);
  EXPECT_EQ(number, 1);
}

TEST_F(ResourceTest, OpenRefusesUnknownAndMalformedNames) {
  const ViSession rm = OpenManager();
  // vi starts non-null to show that a failed open writes VI_NULL.
  ViSession vi = 123;
  EXPECT_EQ(Visa().viOpen(rm, "VXI0::99::INSTR", VI_NO_LOCK, 0, &vi), VI_ERROR_RSRC_NFOUND);
  EXPECT_EQ(vi, VI_NULL);
  // GPIB0::5 is refused as a name, 0x40 as an access mode and 0xDEAD as a manager handle.
  EXPECT_EQ(Visa().viOpen(rm, "GPIB0::5::INSTR", VI_NO_LOCK, 0, &vi), VI_ERROR_INV_RSRC_NAME);
  EXPECT_EQ(Visa().viOpen(rm, "VXI0::16::INSTR", 0x40, 0, &vi), VI_ERROR_INV_ACC_MODE);
  EXPECT_EQ(Visa().viOpen(0xDEAD, "VXI0::16::INSTR", VI_NO_LOCK, 0, &vi), VI_ERROR_INV_OBJECT);
}

TEST_F(ResourceTest, HandlesAreNeverNullAndClosingTheManagerEndsItsSessions) {
  const ViSession rm = OpenManager();
  const ViSession a = Open("VXI0::16::INSTR");
  // Two opens of one resource give two distinct sessions.
  const ViSession b = Open("VXI0::16::INSTR");
  EXPECT_NE(a, VI_NULL);
  EXPECT_NE(b, VI_NULL);
  EXPECT_NE(a, b);
  EXPECT_EQ(Visa().viClose(VI_NULL), 0x3FFF0082);  // VI_WARN_NULL_OBJECT
  // Closing the manager ends sessions a and b. rm_ is cleared so TearDown does not close it again.
  EXPECT_EQ(Visa().viClose(rm), VI_SUCCESS);
  rm_ = VI_NULL;
  ViUInt16 slot = 0;
  EXPECT_EQ(Visa().viGetAttribute(a, VI_ATTR_SLOT, &slot), VI_ERROR_INV_OBJECT);
  EXPECT_EQ(Visa().viClose(b), VI_ERROR_INV_OBJECT);
}

// Every attribute writes exactly its own size; the bytes after it stay.
struct AttributeCase {
  ViAttr attr;
  std::size_t size;      // 0: a string
  std::uint32_t value;   // numbers
  const char* text;      // strings
};

TEST_F(ResourceTest, AttributesWriteExactlyTheirOwnSize) {
  // Frame 1 slot 3 gives slot 3, interface 1, logical address 24, A24 from memory_space and model
  // 0x103.
  const ViSession vi = Open("VXI1::24::INSTR");
  const AttributeCase cases[] = {
      {VI_ATTR_SLOT, 2, 3, nullptr},
      {VI_ATTR_INTF_NUM, 2, 1, nullptr},
      {VI_ATTR_INTF_TYPE, 2, VI_INTF_VXI, nullptr},
      {VI_ATTR_MANF_ID, 2, 4020, nullptr},
      {VI_ATTR_MODEL_CODE, 2, 0x103, nullptr},
      {VI_ATTR_MEM_SPACE, 2, VI_A24_SPACE, nullptr},
      {VI_ATTR_VXI_DEV_CLASS, 2, VI_VXI_CLASS_MESSAGE, nullptr},
      {TAVREL_ATTR_DEVICE_CLASS, 2, VI_VXI_CLASS_MESSAGE, nullptr},
      {VI_ATTR_VXI_LA, 2, 24, nullptr},
      {VI_ATTR_TMO_VALUE, 4, 2000, nullptr},
      {VI_ATTR_SEND_END_EN, 2, 1, nullptr},
      {VI_ATTR_TERMCHAR, 1, '\n', nullptr},
      {VI_ATTR_TERMCHAR_EN, 2, 0, nullptr},
      {VI_ATTR_SUPPRESS_END_EN, 2, 0, nullptr},
      {VI_ATTR_RSRC_NAME, 0, 0, "VXI1::24::INSTR"},
      {VI_ATTR_RSRC_CLASS, 0, 0, "INSTR"},
  };
  for (const auto& c : cases) {
    unsigned char buffer[300];
    // 0xAA marks untouched bytes, so any write past the value's size shows.
    std::memset(buffer, 0xAA, sizeof buffer);
    ASSERT_EQ(Visa().viGetAttribute(vi, c.attr, buffer), VI_SUCCESS) << std::hex << c.attr;
    if (c.size == 0) {
      EXPECT_STREQ(reinterpret_cast<char*>(buffer), c.text);
      // The byte after the string's terminating zero must still be 0xAA.
      EXPECT_EQ(buffer[std::strlen(c.text) + 1], 0xAA);
      continue;
    }
    std::uint32_t value = 0;
    // The first size bytes are taken as the value.
    std::memcpy(&value, buffer, c.size);
    EXPECT_EQ(value, c.value) << std::hex << c.attr;
    EXPECT_EQ(buffer[c.size], 0xAA) << "attribute " << std::hex << c.attr << " wrote past its size";
  }
  ViUInt32 dummy = 0;
  // An unknown attribute is unsupported and the slot cannot be set. TERMCHAR_EN takes only true or
  // false, so 2 is refused.
  EXPECT_EQ(Visa().viGetAttribute(vi, 0x3FFF0FFF, &dummy), VI_ERROR_NSUP_ATTR);
  EXPECT_EQ(Visa().viSetAttribute(vi, VI_ATTR_SLOT, 4), static_cast<ViStatus>(0xBFFF001Fu));
  EXPECT_EQ(Visa().viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, 2), VI_ERROR_NSUP_ATTR_STATE);
  // The timeout is writable and reads back as set.
  EXPECT_EQ(Visa().viSetAttribute(vi, VI_ATTR_TMO_VALUE, 5000), VI_SUCCESS);
  EXPECT_EQ(Visa().viGetAttribute(vi, VI_ATTR_TMO_VALUE, &dummy), VI_SUCCESS);
  EXPECT_EQ(dummy, 5000u);
}

TEST_F(ResourceTest, ManagerSessionHasNoSlotOrFrame) {
  const ViSession rm = OpenManager();
  ViUInt16 value = 0;
  // The manager session is tied to no module, so slot and interface number are unsupported while
  // the timeout is kept.
  EXPECT_EQ(Visa().viGetAttribute(rm, VI_ATTR_SLOT, &value), VI_ERROR_NSUP_ATTR);
  EXPECT_EQ(Visa().viGetAttribute(rm, VI_ATTR_INTF_NUM, &value), VI_ERROR_NSUP_ATTR);
  ViUInt32 timeout = 0;
  EXPECT_EQ(Visa().viGetAttribute(rm, VI_ATTR_TMO_VALUE, &timeout), VI_SUCCESS);
}

TEST_F(ResourceTest, ControllerAndRegisterBasedModuleAnswerWhatTheyAre) {
  const ViSession controller = Open("VXI0::0::INSTR");
  ViInt16 slot = -1;
  // The controller reports slot 0.
  EXPECT_EQ(Visa().viGetAttribute(controller, VI_ATTR_SLOT, &slot), VI_SUCCESS);
  EXPECT_EQ(slot, 0);
  const ViSession reg = Open("VXI0::48::INSTR");
  ViUInt16 cls = 0;
  EXPECT_EQ(Visa().viGetAttribute(reg, TAVREL_ATTR_DEVICE_CLASS, &cls), VI_SUCCESS);
  EXPECT_EQ(cls, VI_VXI_CLASS_REGISTER);
  // A register-based module takes no message writes.
  EXPECT_EQ(Send(reg, "ID?"), VI_ERROR_NSUP_OPER);
}

TEST_F(ResourceTest, ExclusiveLockShutsOutOtherSessionsUntilReleased) {
  const ViSession owner = Open("VXI0::16::INSTR");
  const ViSession other = Open("VXI0::16::INSTR");
  EXPECT_EQ(Visa().viLock(owner, VI_EXCLUSIVE_LOCK, 10, nullptr, nullptr), VI_SUCCESS);
  // 0x3FFF009A answers a nested exclusive lock, and each lock needs its own unlock. The first
  // unlock leaves the other session shut out, and a third unlock fails with no lock held.
  EXPECT_EQ(Visa().viLock(owner, VI_EXCLUSIVE_LOCK, 10, nullptr, nullptr), 0x3FFF009A);  // nested
  EXPECT_EQ(Visa().viLock(other, VI_EXCLUSIVE_LOCK, 20, nullptr, nullptr), VI_ERROR_RSRC_LOCKED);
  EXPECT_EQ(Send(other, "*CLS"), VI_ERROR_RSRC_LOCKED);
  ViStatus status = VI_SUCCESS;
  // Register access from the other session is refused too, while reading its attributes is not.
  In16(other, 0x0A, &status);
  EXPECT_EQ(status, VI_ERROR_RSRC_LOCKED);
  ViUInt16 slot = 0;
  EXPECT_EQ(Visa().viGetAttribute(other, VI_ATTR_SLOT, &slot), VI_SUCCESS);  // reads stay allowed
  EXPECT_EQ(Query(owner, "ID?"), "DEBUGGER 1.6");
  EXPECT_EQ(Visa().viUnlock(owner), 0x3FFF009A);
  EXPECT_EQ(Send(other, "*CLS"), VI_ERROR_RSRC_LOCKED);
  EXPECT_EQ(Visa().viUnlock(owner), VI_SUCCESS);
  EXPECT_EQ(Visa().viUnlock(owner), VI_ERROR_SESN_NLOCKED);
  EXPECT_EQ(Send(other, "*CLS"), VI_SUCCESS);
  // Once the lock is free, the other session can take it. 7 is not a lock type.
  EXPECT_EQ(Visa().viLock(other, VI_EXCLUSIVE_LOCK, 10, nullptr, nullptr), VI_SUCCESS);
  EXPECT_EQ(Visa().viLock(other, 7, 10, nullptr, nullptr), VI_ERROR_INV_LOCK_TYPE);
}

TEST_F(ResourceTest, ClosingASessionReleasesItsLock) {
  const ViSession owner = Open("VXI0::16::INSTR");
  const ViSession other = Open("VXI0::16::INSTR");
  ASSERT_EQ(Visa().viLock(owner, VI_EXCLUSIVE_LOCK, 10, nullptr, nullptr), VI_SUCCESS);
  // Closing the owner releases its lock without an unlock.
  EXPECT_EQ(Visa().viClose(owner), VI_SUCCESS);
  EXPECT_EQ(Visa().viLock(other, VI_EXCLUSIVE_LOCK, 10, nullptr, nullptr), VI_SUCCESS);
}

TEST_F(ResourceTest, StatusDescriptionsCoverWhatTheLibraryReturns) {
  char text[256];
  // Each status the library returns must have a description longer than 10 characters.
  const ViStatus known[] = {VI_SUCCESS, VI_SUCCESS_MAX_CNT, VI_SUCCESS_TERM_CHAR, VI_ERROR_TMO,
                            VI_ERROR_RSRC_LOCKED, VI_ERROR_RSRC_NFOUND, VI_ERROR_NSUP_ATTR, VI_ERROR_IO,
                            VI_ERROR_INV_OBJECT, VI_ERROR_INV_EXPR, VI_ERROR_NSUP_OPER, VI_ERROR_SYSTEM_ERROR};
  for (ViStatus s : known) {
    EXPECT_EQ(Visa().viStatusDesc(VI_NULL, s, text), VI_SUCCESS) << std::hex << s;
    EXPECT_GT(std::strlen(text), 10u);
  }
  // A code with no description gives VI_WARN_UNKNOWN_STATUS.
  EXPECT_EQ(Visa().viStatusDesc(VI_NULL, 0x12345, text), VI_WARN_UNKNOWN_STATUS);
}

TEST_F(ResourceTest, MissingOrBadDescriptionFailsTheResourceManager) {
  // rm starts non-null to show that a failed open writes VI_NULL.
  ViSession rm = 5;
  // Slot 99 makes the description invalid.
  Describe("frames: [ {modules: [ {slot: 99} ] } ]\n");
  EXPECT_EQ(Visa().viOpenDefaultRM(&rm), VI_ERROR_SYSTEM_ERROR);
  EXPECT_EQ(rm, VI_NULL);
  ::unsetenv("TAVREL_SIM_DIR");
  // With TAVREL_SIM_DIR unset, the manager fails as well.
  EXPECT_EQ(Visa().viOpenDefaultRM(&rm), VI_ERROR_SYSTEM_ERROR);
}

}  // namespace
}  // namespace tavrel::sim::test
