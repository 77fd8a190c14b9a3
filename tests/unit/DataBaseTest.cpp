/*
 * Tests CDataBase, which loads manufacturer and model records from a TAVREL.DAT text file and
 * looks them up, and CModuleRecord's copy and clear. Each case writes its text into a fresh
 * TempDir and creates a ScriptedPort in the same scope as the load, so the messages shown during
 * the load are read back from that port. The tests then check Load's result, the codes shown and
 * every field of the records kept. Table cases run in a loop under SCOPED_TRACE, so a failure
 * names its case.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "ScriptedPort.h"
#include "TempDir.h"
#include "modules/DataBase.h"

namespace tavrel {
namespace {

using test::ScriptedPort;
using test::TempDir;

// Field values one loaded record must hold; nullopt means the record returns a null pointer for
// that field, and hasOptions is expected as 1 or 0.
struct Expected {
  int manufactureId;
  std::optional<std::string> manufactureName;
  int modelId;
  std::optional<std::string> nomenclature;
  std::optional<std::string> burnFile;
  int hasOptions;
};

// Turns a null pointer into nullopt so a missing field compares without dereferencing null;
// Str("") gives an empty string, which is not the same as nullopt.
std::optional<std::string> Str(const char* s) {
  return s ? std::optional<std::string>(s) : std::nullopt;
}

// Compares every field of one record; where is streamed into each failure so the failing record
// index shows.
void ExpectRecord(const CModuleRecord& r, const Expected& e, const std::string& where) {
  EXPECT_EQ(r.ManufactureID(), e.manufactureId) << where;
  EXPECT_EQ(Str(r.ManufactureName()), e.manufactureName) << where;
  EXPECT_EQ(r.ModelID(), e.modelId) << where;
  EXPECT_EQ(Str(r.Nomenclature()), e.nomenclature) << where;
  EXPECT_EQ(Str(r.BurnFile()), e.burnFile) << where;
  EXPECT_EQ(r.HasOptions(), e.hasOptions) << where;
}

// One file text and its outcome: errors lists the codes shown, in order, and records lists the
// records that must be present afterwards, even when the load fails.
struct DatCase {
  const char* name;
  std::string text;
  bool result;
  std::vector<unsigned> errors;
  std::vector<Expected> records;
};

// "3000,Name,5," is 12 characters, padded with 1010 X to 1022; the next record follows with no
// line break, so this line has 1022 + 14 = 1036 characters and must be refused.
std::string LongLineThenRecord() {
  std::string first = "3000,Name,5,";
  first.append(static_cast<std::size_t>(1022) - first.size(), 'X');
  return first + "4000,Other,6,Q\n";
}

// The same 1022-character line, this time ended by a line break, then a short record; its fourth
// field is the 1010 X that kX1010 stands for.
std::string LineOfExactly1022() {
  std::string line = "3000,Name,5,";
  line.append(static_cast<std::size_t>(1022) - line.size(), 'X');
  return line + "\n3001,Next,7,R\n";
}

// The nomenclature read from the 1022-character lines above: 1022 minus the 12 characters of the
// first three fields.
const std::string kX1010(1010, 'X');

TEST(DataBaseLoad, DatTexts) {
  const DatCase cases[] = {
      {"empty file", "", true, {}, {}},
      {"blank lines only", "\n   \n\t\r\n\v\f\n", true, {}, {}},
      {"three commas", "3000,Name,5,Product\n", true, {},
       {{3000, "Name", 5, "Product", std::nullopt, 0}}},
      {"no final line break", "3000,Name,5,Product", true, {},
       {{3000, "Name", 5, "Product", std::nullopt, 0}}},
      {"all six fields",
       "4020,Maker,17,DSO,dso.burn,Y\n", true, {}, {{4020, "Maker", 17, "DSO", "dso.burn", 1}}},
      {"options first character only",
       "1,M,1,A,b,y\n1,M,2,A,b,N\n1,M,3,A,b,1\n1,M,4,A,b,\n1,M,5,A,b,Yes,more,commas\n"
       "1,M,6,A,b, Y\n",
       true,
       {},
       {{1, "M", 1, "A", "b", 1},
        {1, "M", 2, "A", "b", 0},
        {1, "M", 3, "A", "b", 0},
        {1, "M", 4, "A", "b", 0},
        {1, "M", 5, "A", "b", 1},
        {1, "M", 6, "A", "b", 0}}},
      {"blanks inside fields stay, numbers read past their own",
       "3000 , Name , 5 ,Product ,burn \n", true, {},
       {{3000, " Name ", 5, "Product ", "burn", 0}}},
      {"line trimmed, CR LF endings",
       "  \t3000,Name,5,Product,burn,Y  \r\n", true, {},
       {{3000, "Name", 5, "Product", "burn", 1}}},
      {"decimal only, sign allowed, no digits give 0",
       "0x1F,Hex,+12,P\n-7,Neg,abc,Q\n,Empty,0,R\n", true, {},
       {{0, "Hex", 12, "P", std::nullopt, 0},
        {-7, "Neg", 0, "Q", std::nullopt, 0},
        {0, "Empty", 0, "R", std::nullopt, 0}}},
      {"out-of-range numbers held to 32 bits",
       "99999999999,Big,-99999999999,P\n", true, {}, {{INT_MAX, "Big", INT_MIN, "P", std::nullopt, 0}}},
      {"empty fields are none", "3000,,5,,\n", true, {},
       {{3000, std::nullopt, 5, std::nullopt, std::nullopt, 0}}},
      {"two commas is a syntax error", "3000,Name,5\n", false, {132}, {}},
      {"a line without commas stops the load, earlier records stay",
       "3000,A,1,P1\nno commas here\n3000,B,2,P2\n", false, {132},
       {{3000, "A", 1, "P1", std::nullopt, 0}}},
      {"a line longer than 1022 is a syntax error, the records above it stay",
       "1000,A,1,P1\n" + LongLineThenRecord(), false, {132},
       {{1000, "A", 1, "P1", std::nullopt, 0}}},
      {"a line of exactly 1022 characters", LineOfExactly1022(), true, {},
       {{3000, "Name", 5, kX1010, std::nullopt, 0}, {3001, "Next", 7, "R", std::nullopt, 0}}},
      {"blanks past 1022 characters are trimmed, not a longer line",
       LineOfExactly1022().insert(1022, "  \t\r"), true, {},
       {{3000, "Name", 5, kX1010, std::nullopt, 0}, {3001, "Next", 7, "R", std::nullopt, 0}}},
      {"the tail of a long line is never read as a record",
       "3000,Name,5," + std::string(1100, 'X') + ",4000,Tail,6,Q\n3001,Next,7,R\n", false, {132},
       {}},
  };
  // Each case gets its own folder, port and database, so no codes or records carry over from the
  // previous case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScriptedPort port;
    CDataBase db;
    EXPECT_EQ(db.Load(dir.Write("TAVREL.DAT", c.text)), c.result);
    EXPECT_EQ(port.ErrorCodes(), c.errors);
    // Every message shown by the load must carry the error title, whatever its code.
    for (const auto& e : port.Events()) EXPECT_EQ(e.title, "Tavrel - Error");
    // ASSERT, not EXPECT: the loop below dereferences Record(i) and would run past the loaded
    // count.
    ASSERT_EQ(db.Count(), static_cast<int>(c.records.size()));
    for (std::size_t i = 0; i < c.records.size(); ++i)
      ExpectRecord(*db.Record(static_cast<int>(i)), c.records[i], "record " + std::to_string(i));
    // Indexes one past the end and below zero must both give null, not a stray record.
    EXPECT_EQ(db.Record(db.Count()), nullptr);
    EXPECT_EQ(db.Record(-1), nullptr);
  }
}

// Each case must show exactly one message, code 132; its detail gives the 1-based line, with blank
// lines counted, and the reason.
TEST(DataBaseLoad, SyntaxErrorsNameTheirLineAndReason) {
  const std::string kTooFewCommas =
      "fewer than three commas; a line is "
      "ManufactureID,ManufactureName,ModelID,Nomenclature[,BurnFile[,Options]]";
  const struct {
    const char* name;
    std::string text;
    std::string detail;
  } cases[] = {
      {"too few commas on the first line", "3000,Name,5\n", "Line 1: " + kTooFewCommas},
      {"blank lines count", "\n3000,A,1,P\n   \n\nno commas\n", "Line 5: " + kTooFewCommas},
      {"a line of 1100 characters after a record",
       "3000,A,1,P\n3000,B,2," + std::string(1090, 'Q') + "\n3000,C,3,R\n",
       "Line 2: longer than 1022 characters"},
      {"a line of 20 MB", std::string(20 << 20, 'L') + "\n", "Line 1: longer than 1022 characters"},
      {"a file of NULs", std::string(4096, '\0'), "Line 1: a NUL byte; TAVREL.DAT is a text file"},
      // Read up to the NUL, the name would be another product's.
      {"a NUL inside a product name", "3000,A,1,P\n" + std::string("3000,B,2,XQV4051\0.evil\n", 23),
       "Line 2: a NUL byte; TAVREL.DAT is a text file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScriptedPort port;
    CDataBase db;
    EXPECT_FALSE(db.Load(dir.Write("TAVREL.DAT", c.text)));
    // Asserted first so that Events()[0] below is known to exist.
    ASSERT_EQ(port.ErrorCodes(), std::vector<unsigned>{132});
    const test::PortEvent& e = port.Events()[0];
    EXPECT_EQ(e.title, "Tavrel - Error");
    EXPECT_EQ(e.text, "Syntax error in file 'TAVREL.DAT'");
    EXPECT_EQ(e.detail, c.detail);
  }
}

// Only the lower-case name is asked for, in an empty folder; the message still names the file as
// TAVREL.DAT, and Find on the empty database gives null.
TEST(DataBaseLoad, MissingFileIsReportedAndLeavesTheDatabaseEmpty) {
  TempDir dir;
  ScriptedPort port;
  CDataBase db;
  EXPECT_FALSE(db.Load(dir / "tavrel.dat"));
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{131});
  EXPECT_EQ(port.Events()[0].text,
            "Unable to open file 'TAVREL.DAT'.\n\nMake sure the file is in the same directory as "
            "this program.");
  EXPECT_EQ(db.Count(), 0);
  EXPECT_EQ(db.Find(3000, 5), nullptr);
}

// The temporary folder itself stands for the folder case; each path must be refused with code 187
// and the path as the message's detail.
TEST(DataBaseLoad, OnlyARegularFileIsRead) {
  // A folder or a FIFO named as the database is refused with its path,
  // never read (a FIFO without a writer would hang start-up).
  TempDir dir;
  // Mode 0600; asserted because the loop below needs the FIFO to exist.
  ASSERT_EQ(::mkfifo((dir / "fifo.DAT").c_str(), 0600), 0);
  for (const std::string& path : {dir.Path(), dir / "fifo.DAT"}) {
    SCOPED_TRACE(path);
    ScriptedPort port;
    CDataBase db;
    EXPECT_FALSE(db.Load(path));
    EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{187});
    ASSERT_EQ(port.EventsOf("ErrorText").size(), 1u);
    EXPECT_EQ(port.EventsOf("ErrorText")[0].detail, path);
  }
}

// First only TAVREL.DAT exists, and asking for tavrel.dat still finds it; once both names exist,
// the exact-case file is the one read.
TEST(DataBaseLoad, NameMatchedWithoutCaseButExactNameFirst) {
  TempDir dir;
  dir.Write("TAVREL.DAT", "3000,Upper,5,P\n");
  {
    ScriptedPort port;
    CDataBase db;
    EXPECT_TRUE(db.Load(dir / "tavrel.dat"));
    ASSERT_EQ(db.Count(), 1);
    EXPECT_STREQ(db.Record(0)->ManufactureName(), "Upper");
  }
  dir.Write("tavrel.dat", "3000,Lower,5,P\n");
  {
    ScriptedPort port;
    CDataBase db;
    EXPECT_TRUE(db.Load(dir / "tavrel.dat"));
    ASSERT_EQ(db.Count(), 1);
    EXPECT_STREQ(db.Record(0)->ManufactureName(), "Lower");
  }
}

// 81 records, one more than the starting capacity of 80, so one growth step must take the capacity
// to 160; odd lines end in Y, so HasOptions is i % 2.
TEST(DataBaseLoad, GrowsBy80AndKeepsEveryField) {
  std::string text;
  for (int i = 0; i < 81; ++i)
    text += std::to_string(3000 + i) + ",Maker" + std::to_string(i) + "," + std::to_string(i) +
            ",Product" + std::to_string(i) + ",burn" + std::to_string(i) + (i % 2 ? ",Y\n" : ",N\n");
  TempDir dir;
  ScriptedPort port;
  CDataBase db;
  EXPECT_EQ(db.Capacity(), 80);
  EXPECT_TRUE(db.Load(dir.Write("TAVREL.DAT", text)));
  EXPECT_TRUE(port.Events().empty());
  EXPECT_EQ(db.Count(), 81);
  EXPECT_EQ(db.Capacity(), 160);
  for (int i = 0; i < 81; ++i) {
    const std::string n = std::to_string(i);
    ExpectRecord(*db.Record(i),
                 {3000 + i, "Maker" + n, i, "Product" + n, "burn" + n, i % 2}, "record " + n);
  }
}

// Find gives the first record in file order that matches both IDs, so (3000, 5) is record 1, not
// 2; model ID 0 matches, but the test expects no match for manufacture ID 0 or -4, even though
// both records were loaded.
TEST(DataBaseFind, FirstMatchAndTheNoneCases) {
  TempDir dir;
  ScriptedPort port;
  CDataBase db;
  EXPECT_EQ(db.Find(3000, 5), nullptr);  // empty
  ASSERT_TRUE(db.Load(dir.Write("TAVREL.DAT",
                                "0,Zero,5,ZeroMaker\n"
                                "3000,First,5,A\n"
                                "3000,Second,5,B\n"
                                "3000,ModelZero,0,C\n"
                                "-4,Negative,5,D\n")));
  ASSERT_EQ(db.Count(), 5);
  ASSERT_NE(db.Find(3000, 5), nullptr);
  EXPECT_STREQ(db.Find(3000, 5)->ManufactureName(), "First");
  EXPECT_EQ(db.Find(3000, 5), db.Record(1));
  ASSERT_NE(db.Find(3000, 0), nullptr);
  EXPECT_STREQ(db.Find(3000, 0)->Nomenclature(), "C");
  EXPECT_EQ(db.Find(0, 5), nullptr);
  EXPECT_EQ(db.Find(-4, 5), nullptr);
  EXPECT_EQ(db.Find(3000, 6), nullptr);
  EXPECT_EQ(db.Find(3001, 5), nullptr);
}

// Assignment replaces every field of the target: the empty nomenclature becomes null, and the
// target's old burn file gives way to the source's null; the name goes into a buffer of the
// target's own, which the pointer comparison shows.
TEST(ModuleRecord, CopyTurnsEmptyIntoNoneAndClearResetsAll) {
  CModuleRecord source;
  source.SetManufactureID(4020);
  source.SetModelID(9);
  source.SetManufactureName("Maker");
  source.SetNomenclature("");
  source.SetHasOptions(1);

  CModuleRecord target;
  target.SetNomenclature("Old");
  target.SetBurnFile("old.burn");
  target = source;
  EXPECT_EQ(target.ManufactureID(), 4020);
  EXPECT_EQ(target.ModelID(), 9);
  EXPECT_STREQ(target.ManufactureName(), "Maker");
  EXPECT_NE(target.ManufactureName(), source.ManufactureName());  // its own copy
  EXPECT_EQ(target.Nomenclature(), nullptr);
  EXPECT_EQ(target.BurnFile(), nullptr);
  EXPECT_EQ(target.HasOptions(), 1);

  // Clear zeroes the IDs and options and nulls the strings in the target only; the source keeps
  // its name.
  target.Clear();
  EXPECT_EQ(target.ManufactureID(), 0);
  EXPECT_EQ(target.ModelID(), 0);
  EXPECT_EQ(target.ManufactureName(), nullptr);
  EXPECT_EQ(target.HasOptions(), 0);
  EXPECT_STREQ(source.ManufactureName(), "Maker");
}

}  // namespace
}  // namespace tavrel
