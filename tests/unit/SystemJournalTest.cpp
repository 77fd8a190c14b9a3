// The journal entries of a write: which history records make one, what
// they hold, and that a journal which is not there fails nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "history/HistoryJournal.h"
#include "platform/SystemJournal.h"

namespace tavrel {
namespace {

using Fields = std::map<std::string, std::string>;

// Turns a journal entry, a sequence of name/value pairs, into a map for lookup by name. A name
// given twice fails the test, because emplace keeps the first value and returns false for the
// second.
Fields FieldsOf(const JournalEntry& entry) {
  Fields fields;
  for (const auto& [name, value] : entry) {
    EXPECT_TRUE(fields.emplace(name, value).second) << "twice: " << name;
  }
  return fields;
}

// Builds a load in frame 0, slot 1, with the file used, the kept archive and a write id all set,
// so that it counts as a write; only the result varies between callers.
HistoryRecord WriteRecord(const std::string& result) {
  HistoryRecord r;
  r.user = "op";
  r.command = "load";
  r.position = "MF/Slot-1";
  r.frame = 0;
  r.slot = 1;
  // 0x451 is 1105 in decimal, the form the TAVREL_MODEL_CODE field must carry.
  r.modelCode = 0x451;
  r.product = "XQV4051";
  r.serialNumber = "B001234";
  r.serialNumberAfter = "B001234";
  r.versionBefore = "2.3";
  r.file = HistoryFileUse{"/srv/tavrel/FIRMWARE/XQV4051.LOD", 96464, std::string(64, 'a')};
  r.kept = HistoryFileUse{"/srv/tavrel/ARCHIVE/B001234-Xk3P9a.LOD", 96500, std::string(64, 'b')};
  r.writeId = "4242-1-1";
  r.result = result;
  return r;
}

TEST(HistoryJournal, AWriteBeginsAndEndsWithAnEntryOfItsKind) {
  struct Case {
    const char* result;
    const char* messageId;
    const char* priority;
  };
  // kHistoryWriting opens a write and gets the started id, and every other result closes it with
  // the ended id. The syslog priority falls from notice (5) to warning (4) for skipped and to
  // error (3) for failed.
  const Case cases[] = {
      {kHistoryWriting, kJournalWriteStartedId, "5"},
      {"complete", kJournalWriteEndedId, "5"},
      {"failed", kJournalWriteEndedId, "3"},
      {"skipped", kJournalWriteEndedId, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    HistoryRecord r = WriteRecord(c.result);
    // Only a complete write is given an after version, as a finished load would have.
    if (r.result == "complete") r.versionAfter = "2.4";
    // operator[] on the map yields an empty string for a missing field, so an absent field
    // compares as empty here; the next test uses count to tell absence apart.
    Fields f = FieldsOf(JournalEntryOf(r));
    EXPECT_EQ(f["MESSAGE_ID"], c.messageId);
    EXPECT_EQ(f["PRIORITY"], c.priority);
    EXPECT_EQ(f["TAVREL_RESULT"], c.result);
    EXPECT_EQ(f["TAVREL_COMMAND"], "load");
    EXPECT_EQ(f["TAVREL_POSITION"], "MF/Slot-1");
    EXPECT_EQ(f["TAVREL_SERIAL"], "B001234");
    EXPECT_EQ(f["TAVREL_VERSION_BEFORE"], "2.3");
    EXPECT_EQ(f["TAVREL_MODEL_CODE"], "1105");
    EXPECT_EQ(f["TAVREL_FILE"], "/srv/tavrel/FIRMWARE/XQV4051.LOD");
    EXPECT_EQ(f["TAVREL_FILE_SHA256"], std::string(64, 'a'));
    EXPECT_EQ(f["TAVREL_FILE_SIZE"], "96464");
    EXPECT_EQ(f["TAVREL_KEPT"], "/srv/tavrel/ARCHIVE/B001234-Xk3P9a.LOD");
    EXPECT_EQ(f["TAVREL_WRITE_ID"], "4242-1-1");
    EXPECT_FALSE(f["SYSLOG_IDENTIFIER"].empty());
    EXPECT_NE(f["MESSAGE"].find("MF/Slot-1: load of XQV4051 (serial B001234)"), std::string::npos)
        << f["MESSAGE"];
  }
}

TEST(HistoryJournal, TheEndSaysWhatTheModuleRunsNowAndAnUnknownVersionIsLeftOut) {
  HistoryRecord r = WriteRecord("complete");
  r.versionAfter = "2.4";
  Fields f = FieldsOf(JournalEntryOf(r));
  EXPECT_EQ(f["TAVREL_VERSION_AFTER"], "2.4");
  EXPECT_NE(f["MESSAGE"].find("ended: complete, firmware 2.3 -> 2.4"), std::string::npos) << f["MESSAGE"];

  // versionAfter stays empty here, so the entry leaves TAVREL_VERSION_AFTER out entirely and the
  // message shows ? for the version after.
  r = WriteRecord("failed");  // a failed write leaves the module in no known state
  // Codes are joined by single spaces in the order given, so {168, 150} becomes "168 150".
  r.messages = {168, 150};
  f = FieldsOf(JournalEntryOf(r));
  EXPECT_EQ(f.count("TAVREL_VERSION_AFTER"), 0u);
  EXPECT_EQ(f["TAVREL_MESSAGES"], "168 150");
  EXPECT_NE(f["MESSAGE"].find("2.3 -> ?"), std::string::npos) << f["MESSAGE"];
}

// An archive with no write id is no write, so JournalEntryOf gives an empty entry for it.
TEST(HistoryJournal, ARecordThatIsNoWriteHasNoEntry) {
  HistoryRecord r = WriteRecord("complete");
  r.command = "archive";
  r.writeId.clear();
  EXPECT_TRUE(JournalEntryOf(r).empty());
}

TEST(HistoryJournal, ControlCharactersAreEscapedInTheMessageOnly) {
  HistoryRecord r = WriteRecord(kHistoryWriting);
  r.file->path = "/srv/x\n\x1b]0;owned\x07.LOD";
  Fields f = FieldsOf(JournalEntryOf(r));
  // In MESSAGE each control byte becomes \x and two upper-case hex digits: newline 0x0A, ESC 0x1B,
  // BEL 0x07. Printable characters such as ] and ; pass unchanged.
  EXPECT_NE(f["MESSAGE"].find("/srv/x\\x0A\\x1B]0;owned\\x07.LOD"), std::string::npos) << f["MESSAGE"];
  EXPECT_EQ(f["TAVREL_FILE"], r.file->path);  // the field keeps the name as it is
}

TEST(SystemJournal, EntriesGoToTheSinkInPlace) {
  std::vector<JournalEntry> sent;
  // SetJournalSink returns the sink it replaces, and that sink is put back before the checks so
  // later tests send where they did before. The lambda returns true to report each entry as sent.
  JournalSink previous = SetJournalSink([&sent](const JournalEntry& e) {
    sent.push_back(e);
    return true;
  });
  JournalHistoryRecord(WriteRecord(kHistoryWriting));
  HistoryRecord checksum = WriteRecord("complete");
  checksum.writeId.clear();
  // This record has no write id, so JournalHistoryRecord sends nothing for it and only the started
  // entry reaches the sink.
  JournalHistoryRecord(checksum);
  SetJournalSink(std::move(previous));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FieldsOf(sent[0])["MESSAGE_ID"], kJournalWriteStartedId);
}

TEST(SystemJournal, WithoutAJournalNothingFails) {
  // Runs only where no systemd journal socket exists. Sending must still report success there,
  // both for raw fields and for a built entry.
  if (::access("/run/systemd/journal/socket", F_OK) == 0) GTEST_SKIP() << "a journal runs here";
  EXPECT_TRUE(SendToSystemJournal({{"MESSAGE", "nobody listens"}, {"TAVREL_RESULT", "complete"}}));
  EXPECT_TRUE(SendJournalEntry(JournalEntryOf(WriteRecord("complete"))));
}

}  // namespace
}  // namespace tavrel
