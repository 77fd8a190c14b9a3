// Every write also goes to the system journal: an entry as a module's write
// begins and one as it ends, tied by the write's id, with the file and its
// digest; a command that only reads a module sends nothing.
#include <gtest/gtest.h>

#include <map>

#include "CommandWorld.h"
#include "CommandShortcuts.h"
#include "engine/Commands.h"
#include "history/HistoryJournal.h"
#include "platform/FileDigest.h"

namespace tavrel {
namespace {

using Fields = std::map<std::string, std::string>;

class JournalCommand : public test::CommandWorld {
 protected:
  JournalCommand() {
    previous_ = SetJournalSink([this](const JournalEntry& entry) {
      Fields fields;
      for (const auto& [name, value] : entry) fields[name] = value;
      entries.push_back(fields);
      return true;
    });
  }
  ~JournalCommand() override { SetJournalSink(std::move(previous_)); }

  std::vector<Fields> entries;

 private:
  JournalSink previous_;
};

TEST_F(JournalCommand, EachWriteBeginsAndEndsInTheJournal) {
  Fault(4, {"burn-event", "Burn failed"});
  Start();
  Select({2, 4});
  for (int i = 0; i < 2; ++i) {
    port.AnswerFile(FirmwareFile());
    port.AnswerYesNo(Answer::Yes);
  }
  OnLoadFirmware(app);
  ASSERT_EQ(entries.size(), 4u) << port.Transcript();

  struct Row {
    const char* messageId;
    const char* slot;
    const char* serial;
    const char* result;
    const char* versionAfter;  // "": none
  };
  const Row rows[] = {
      {kJournalWriteStartedId, "2", "B000002", "writing", ""},
      {kJournalWriteEndedId, "2", "B000002", "complete", "4.1"},
      {kJournalWriteStartedId, "4", "B000004", "writing", ""},
      {kJournalWriteEndedId, "4", "B000004", "failed", ""},
  };
  const std::string sha256 = DigestFile(FirmwareFile()).value().sha256;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    Fields& f = entries[i];
    EXPECT_EQ(f["MESSAGE_ID"], rows[i].messageId);
    EXPECT_EQ(f["TAVREL_SLOT"], rows[i].slot);
    EXPECT_EQ(f["TAVREL_SERIAL"], rows[i].serial);
    EXPECT_EQ(f["TAVREL_RESULT"], rows[i].result);
    EXPECT_EQ(f["TAVREL_COMMAND"], "load");
    EXPECT_EQ(f["TAVREL_VERSION_BEFORE"], "3.4");
    EXPECT_EQ(f.count("TAVREL_VERSION_AFTER") ? f["TAVREL_VERSION_AFTER"] : "", rows[i].versionAfter);
    EXPECT_EQ(f["TAVREL_FILE"], FirmwareFile());
    EXPECT_EQ(f["TAVREL_FILE_SHA256"], sha256);
  }
  // One id for a write's start and end, another for the next write.
  EXPECT_EQ(entries[0]["TAVREL_WRITE_ID"], entries[1]["TAVREL_WRITE_ID"]);
  EXPECT_EQ(entries[2]["TAVREL_WRITE_ID"], entries[3]["TAVREL_WRITE_ID"]);
  EXPECT_NE(entries[0]["TAVREL_WRITE_ID"], entries[2]["TAVREL_WRITE_ID"]);
  // The failed write names the image to restore from, and is an error.
  EXPECT_EQ(entries[3]["PRIORITY"], "3");
  EXPECT_EQ(entries[3]["TAVREL_KEPT"].rfind(ArchiveDir() + "/B000004-", 0), 0u) << entries[3]["TAVREL_KEPT"];
  EXPECT_EQ(entries[1].count("TAVREL_KEPT"), 0u);  // a completed write keeps no image
}

TEST_F(JournalCommand, AnArchiveSendsNothing) {
  Start();
  Select({2});
  port.AnswerFile(ArchiveDir() + "/slot2.LOD");
  OnArchiveFirmware(app);
  ASSERT_EQ(Boxes(), (std::vector<std::string>{"Archive of firmware complete."})) << port.Transcript();
  EXPECT_TRUE(entries.empty());
}

}  // namespace
}  // namespace tavrel
