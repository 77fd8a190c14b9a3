// Names and texts as an attacker or a careless tool would write them: a byte
// that is no UTF-8, ESC sequences and line breaks in file and folder names,
// TAVREL.DAT products, .LOD headers and the history file. Every --json
// document stays valid JSON (after the work was done, too), and nothing of
// those names reaches a terminal or an archive's name raw.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "DemoFixture.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

// Retitles an xterm, rings its bell, and begins a line of its own; in a
// line of a file (TAVREL.DAT, a .LOD header) the line's own start.
const std::string kHostile = "\x1b]0;owned\x07\nFORGED";
const std::string kHostileShown = "\\x1B]0;owned\\x07\\nFORGED";
const std::string kHostileLine = "\x1b]0;owned\x07\rFORGED";
const std::string kHostileLineShown = "\\x1B]0;owned\\x07\\rFORGED";
const std::string kNotUtf8 = "\xff\xfe";

class HostileTextCliTest : public DemoFixture {
 public:  // for the cases' functions
  using DemoFixture::InDemo;
  using DemoFixture::Run;
  // A new copy of the demo mainframe and no history, for the next case.
  void Fresh() {
    fs::remove_all(Demo());
    fs::remove_all(StateDir());
    DemoFixture::SetUp();
  }

  // TAVREL.DAT with MF/Slot-2's product renamed, and its image under the
  // new name, so that update finds and writes it.
  void RenameProduct(const std::string& name) const {
    std::string dat = ReadFile(InDemo("TAVREL.DAT"));
    dat.replace(dat.find(",XQV4052,"), 9, "," + name + ",");
    std::ofstream(InDemo("TAVREL.DAT"), std::ios::binary | std::ios::trunc) << dat;
    fs::copy_file(InDemo("FIRMWARE/XQV4052.LOD"), InDemo("FIRMWARE/" + name + ".LOD"));
  }

  // A copy of MF/Slot-1's image whose header NOMENCLATURE and first option
  // description hold text.
  void ImageNamed(const std::string& file, const std::string& text) const {
    std::string image = ReadFile(InDemo("FIRMWARE/XQV4051.LOD"));
    image.replace(image.find("NOMENCLATURE:XQV4051"), 20, "NOMENCLATURE:XQV4051" + text);
    image.replace(image.find("OPTION_BIT0:Second channel"), 26, "OPTION_BIT0:Second" + text);
    std::ofstream(InDemo(file), std::ios::binary | std::ios::trunc) << image;
  }

  // A write of MF/Slot-1 begun by a run long gone, whose kept image has
  // name in its path.
  void OpenWriteKeptAt(const std::string& name) const {
    const nlohmann::json record = {
        {"time", "2026-01-01T08:00:00Z"}, {"user", "op"}, {"host", "elsewhere"},
        {"command", "load"}, {"position", "MF/Slot-1"}, {"frame", 0}, {"slot", 1},
        {"model_code", 1105}, {"product", "XQV4051"}, {"serial_number", "B001234"},
        {"result", "writing"}, {"write_id", "1-1-1"},
        {"kept", {{"path", "/kept/" + name + ".LOD"}, {"size", 10}, {"sha256", nullptr}}}};
    fs::create_directories(StateDir() + "/tavrel");
    std::ofstream(StateDir() + "/tavrel/history.jsonl", std::ios::app) << record.dump() << "\n";
  }
};

struct Case {
  const char* name;
  std::function<void(const HostileTextCliTest&)> setUp;
  std::vector<std::string> args;
};

// Each command's document parses as strict JSON (which takes only UTF-8),
// whatever bytes its texts held.
TEST_F(HostileTextCliTest, EveryJsonDocumentIsValidWhateverBytesTheInputsHold) {
  using T = const HostileTextCliTest&;
  const Case cases[] = {
      {"info of a header with no UTF-8",
       [](T t) { t.ImageNamed("ODD.LOD", kNotUtf8); }, {"info", "ODD.LOD"}},
      {"list with a TAVREL.DAT product", [](T t) { t.RenameProduct("XQV4052" + kNotUtf8); }, {"list"}},
      {"updates with it", [](T t) { t.RenameProduct("XQV4052" + kNotUtf8); }, {"updates"}},
      // Written first, reported after: the document must not fail then.
      {"update with it", [](T t) { t.RenameProduct("XQV4052" + kNotUtf8); },
       {"--yes", "update", "-m", "MF/Slot-2"}},
      {"load of a file so named",
       [](T t) { fs::copy_file(t.InDemo("FIRMWARE/XQV4051.LOD"), t.InDemo("IMG" + kNotUtf8 + ".LOD")); },
       {"--yes", "load", "-m", "MF/Slot-1", "-f", "IMG" + kNotUtf8 + ".LOD"}},
      {"history of that load",
       [](T t) {
         fs::copy_file(t.InDemo("FIRMWARE/XQV4051.LOD"), t.InDemo("IMG" + kNotUtf8 + ".LOD"));
         ASSERT_EQ(t.Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "IMG" + kNotUtf8 + ".LOD"}).status, 0);
       },
       {"history"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    c.setUp(*this);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--json");
    const CliResult r = Run(args);
    EXPECT_LT(r.status, 128) << r.err;
    nlohmann::json doc;
    ASSERT_NO_THROW(doc = nlohmann::json::parse(r.out)) << r.out;
    EXPECT_EQ(doc["exit_status"], r.status);
  }
}

// What each command prints of those names: no ESC, BEL or line break of
// theirs, each as its escape, in the line it belongs to.
TEST_F(HostileTextCliTest, ControlCharactersOfNamesReachNoTerminal) {
  using T = const HostileTextCliTest&;
  const std::string name = "XQV4052" + kHostileLine;
  struct Shown {
    Case c;
    std::string says;  // on stdout or stderr, escaped
  };
  const Shown cases[] = {
      {{"the start-up warning", [](T t) { t.OpenWriteKeptAt("K" + kHostile); }, {"list"}},
       "Restore it from /kept/K" + kHostileShown + ".LOD with"},
      {{"the history's restore line", [](T t) { t.OpenWriteKeptAt("K" + kHostile); }, {"history"}},
       "interrupted during the write, restore from /kept/K" + kHostileShown + ".LOD\n"},
      {{"list", [&name](T t) { t.RenameProduct(name); }, {"list"}}, "XQV4052" + kHostileLineShown + "  "},
      {{"updates", [&name](T t) { t.RenameProduct(name); }, {"updates"}},
       "XQV4052" + kHostileLineShown + "  "},
      {{"info", [](T t) { t.ImageNamed("ODD.LOD", kHostileLine); }, {"info", "ODD.LOD"}},
       "  nomenclature: XQV4051" + kHostileLineShown + "\n"},
      {{"an error's file name",
        [](T t) { fs::create_directory(t.InDemo("D" + kHostile + ".LOD")); },
        {"--yes", "load", "-m", "MF/Slot-1", "-f", "D" + kHostile + ".LOD"}},
       "tavrel-cli: D" + kHostileShown + ".LOD: not a regular file\n"},
      {{"a file not there", [](T) {}, {"--yes", "load", "-m", "MF/Slot-1", "-f", "N" + kHostile}},
       "tavrel-cli: N" + kHostileShown + ": no such file\n"},
  };
  for (const Shown& s : cases) {
    SCOPED_TRACE(s.c.name);
    Fresh();
    s.c.setUp(*this);
    const CliResult r = Run(s.c.args);
    const std::string all = r.out + r.err;
    EXPECT_NE(all.find(s.says), std::string::npos) << all;
    EXPECT_EQ(all.find('\x1b'), std::string::npos) << all;
    EXPECT_EQ(all.find('\x07'), std::string::npos) << all;
    EXPECT_EQ(all.find("\nFORGED"), std::string::npos) << all;
    EXPECT_EQ(all.find("\rFORGED"), std::string::npos) << all;
  }
}

// update names its archive after the product: an ESC of the name stays out
// of the file name.
TEST_F(HostileTextCliTest, ArchiveNamesHoldNoControlCharacters) {
  RenameProduct("XQV4052" + kHostileLine);
  const CliResult r = Run({"--yes", "update", "-m", "MF/Slot-2"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> names = ArchiveFolder();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].rfind("XQV4052" + kHostileLineShown + "-B001235-1.1-", 0), 0u) << names[0];
  for (const char c : names[0]) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << names[0];
}

}  // namespace
}  // namespace tavrel::test
