// The state a module shows: each source of it, and which wins when several
// hold at once.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/StartupWarnings.h"
#include "engine/BatchReport.h"
#include "history/HistoryRecord.h"
#include "engine/ModuleState.h"

namespace tavrel {
namespace {

// Every record gets the same time, so cases differ only in command and result.
HistoryRecord Record(const std::string& command, const std::string& result) {
  HistoryRecord r;
  r.time = "2026-12-13T05:20:31Z";
  r.command = command;
  r.result = result;
  return r;
}

// Holds each case's optional sources. The facts only get raw pointers into these, set in the loop,
// so a case must outlive its StateOf call.
struct Sources {
  std::optional<HistoryRecord> last;
  std::optional<UnfinishedWrite> unfinished;
  std::optional<ModuleReport> report;
};

struct StateCase {
  const char* name;
  ModuleStateFacts facts;
  Sources sources;
  ModuleStateKind kind;
  NextAction action;
  const char* restoreFrom;
};

// Facts for a module with a record, in debug mode. Whether the image is newer is passed in, not
// worked out from the version strings, so "1.2" with no image can simply say false.
ModuleStateFacts Debug(const char* version, const char* image, bool newer) {
  ModuleStateFacts f;
  f.hasRecord = true;
  f.debugMode = true;
  f.version = version;
  f.imageVersion = image;
  f.imageNewer = newer;
  return f;
}

// A report for a module the run reached. kept is the file saved before writing, or empty when none
// was. A checksum, when given, comes with a fixed reading text.
ModuleReport Reported(ModuleOutcome outcome, const char* kept,
                      std::optional<ChecksumResult> checksum = std::nullopt) {
  ModuleReport m;
  m.outcome = outcome;
  m.reached = true;
  m.kept = kept;
  if (checksum) m.checksum = ChecksumReading{*checksum, "1234"};
  return m;
}

// Takes the record by value and returns the copy with a checksum reading attached.
HistoryRecord WithChecksum(HistoryRecord r, ChecksumResult result) {
  r.checksum = ChecksumReading{result, ""};
  return r;
}

TEST(ModuleStateTest, EachSourceGivesItsStateAndAction) {
  // Default facts have no record, which gives Unknown.
  ModuleStateFacts unknown;
  ModuleStateFacts inUse = Debug("1.2", "1.3", true);
  inUse.inUse = true;
  // The same as a newer image, but with debug mode off.
  ModuleStateFacts application = Debug("1.2", "1.3", true);
  application.debugMode = false;
  // Each case sets one source or a mix, and the expected state shows which wins. An unfinished
  // write with no restore file still asks to load the newer image. A failed report that kept
  // nothing stays Current. A good checksum in the report outweighs a bad one in the history. A
  // failed write outranks a newer image and a bad checksum.
  const StateCase cases[] = {
      {"current", Debug("1.2", "1.2", false), {}, ModuleStateKind::Current, NextAction::AskChecksum, ""},
      {"no image", Debug("1.2", "", false), {}, ModuleStateKind::Current, NextAction::AskChecksum, ""},
      {"newer image", Debug("1.2", "1.3", true), {}, ModuleStateKind::NewerImage,
       NextAction::LoadNewer, ""},
      {"no record", unknown, {}, ModuleStateKind::Unknown, NextAction::None, ""},
      {"held by another program", inUse, {}, ModuleStateKind::Unknown, NextAction::None, ""},
      {"application firmware", application, {}, ModuleStateKind::NotInDebugMode, NextAction::None, ""},
      {"interrupted write",
       Debug("1.2", "1.3", true),
       {Record("load", kHistoryInterrupted), UnfinishedWrite{"h", "1", "", "ARCHIVE/B1-x.LOD"}, {}},
       ModuleStateKind::Interrupted, NextAction::Restore, "ARCHIVE/B1-x.LOD"},
      {"interrupted without a record of it",
       Debug("1.2", "1.3", true),
       {std::nullopt, UnfinishedWrite{"h", "1", "", ""}, {}},
       ModuleStateKind::Interrupted, NextAction::LoadNewer, ""},
      {"failed write in the history",
       Debug("1.2", "1.2", false),
       {Record("load", "failed"), UnfinishedWrite{"h", "1", "", "ARCHIVE/B1-y.LOD"}, {}},
       ModuleStateKind::WriteFailed, NextAction::Restore, "ARCHIVE/B1-y.LOD"},
      {"failed write in the last report only",
       Debug("1.2", "1.2", false),
       {std::nullopt, std::nullopt, Reported(ModuleOutcome::Failed, "ARCHIVE/B1-z.LOD")},
       ModuleStateKind::WriteFailed, NextAction::Restore, "ARCHIVE/B1-z.LOD"},
      {"failed before any erase",
       Debug("1.2", "1.2", false),
       {std::nullopt, std::nullopt, Reported(ModuleOutcome::Failed, "")},
       ModuleStateKind::Current, NextAction::AskChecksum, ""},
      {"checksum bad in the report",
       Debug("1.2", "", false),
       {std::nullopt, std::nullopt, Reported(ModuleOutcome::Complete, "", ChecksumResult::Bad)},
       ModuleStateKind::ChecksumBad, NextAction::AskChecksum, ""},
      {"checksum bad in the history, an image waits",
       Debug("1.2", "1.2", false),
       {WithChecksum(Record("checksum", "complete"), ChecksumResult::Bad), {}, {}},
       ModuleStateKind::ChecksumBad, NextAction::LoadNewer, ""},
      {"a good checksum since the bad one",
       Debug("1.2", "1.2", false),
       {WithChecksum(Record("checksum", "complete"), ChecksumResult::Bad), std::nullopt,
        Reported(ModuleOutcome::Complete, "", ChecksumResult::Good)},
       ModuleStateKind::Current, NextAction::AskChecksum, ""},
      {"a broken write outweighs a newer image and a bad checksum",
       Debug("1.2", "1.3", true),
       {WithChecksum(Record("restore", "failed"), ChecksumResult::Bad),
        UnfinishedWrite{"h", "1", "", "A.LOD"}, Reported(ModuleOutcome::Failed, "A.LOD")},
       ModuleStateKind::WriteFailed, NextAction::Restore, "A.LOD"},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleStateFacts facts = c.facts;
    // The pointers address the optionals inside c, which the cases array keeps alive for the whole
    // loop; an empty optional becomes null.
    facts.lastRecord = c.sources.last ? &*c.sources.last : nullptr;
    facts.unfinished = c.sources.unfinished ? &*c.sources.unfinished : nullptr;
    facts.report = c.sources.report ? &*c.sources.report : nullptr;
    // Every case here counts the report as a write, so a failed report can mean WriteFailed; the
    // next test turns this off.
    facts.reportWrites = true;
    const ModuleState state = StateOf(facts);
    EXPECT_EQ(state.kind, c.kind);
    // The words shown come from the kind alone.
    EXPECT_EQ(state.words, ModuleStateWords(c.kind));
    EXPECT_EQ(state.action, c.action);
    EXPECT_EQ(state.restoreFrom, c.restoreFrom);
    EXPECT_FALSE(state.detail.empty());
    // The file to restore from is named where the user reads about it.
    if (*c.restoreFrom != '\0') EXPECT_NE(state.detail.find(c.restoreFrom), std::string::npos);
  }
}

// With reportWrites false, a failed report leaves the module Current, even one that names a kept
// file.
TEST(ModuleStateTest, AFailedArchiveOrChecksumRunWritesNothing) {
  ModuleStateFacts facts = Debug("1.2", "1.2", false);
  const ModuleReport report = Reported(ModuleOutcome::Failed, "ARCHIVE/x.LOD");
  facts.report = &report;
  facts.reportWrites = false;
  EXPECT_EQ(StateOf(facts).kind, ModuleStateKind::Current);
}

TEST(ModuleStateTest, NewerImageNamesBothVersions) {
  // A newer image's detail names both the image's version and the module's.
  const ModuleState state = StateOf(Debug("1.2", "1.3", true));
  EXPECT_NE(state.detail.find("1.3"), std::string::npos);
  EXPECT_NE(state.detail.find("1.2"), std::string::npos);
}

}  // namespace
}  // namespace tavrel
