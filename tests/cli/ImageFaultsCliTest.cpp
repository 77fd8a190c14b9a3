// Image faults as the tool chain makes them (srec_cat, objcopy, cat): info,
// load and build-lod each name the same line and the same reason, and none
// of them writes anything.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "DemoFixture.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Splits on LF only, so a CR stays at the end of its line, and a trailing LF adds no empty entry.
// For example, "a\nb\n" gives {"a","b"}, "a\nb" gives the same, "a\n\n" gives {"a",""}, and ""
// gives none.
Lines SplitLines(const std::string& text) {
  Lines lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(text.substr(start, lf - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The 1-based number of the nth line that starts with prefix, after the
// first line that starts with after (when given); 0 when there is none.
std::size_t LineStarting(const Lines& lines, const std::string& prefix, int nth = 1,
                         const std::string& after = {}) {
  // With no after given, counting starts at the first line. Otherwise every line up to and
  // including the first one starting with after is passed over.
  bool open = after.empty();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!open) {
      open = lines[i].rfind(after, 0) == 0;
      continue;
    }
    // nth drops only on matching lines, and i + 1 turns the index into a line number. For example,
    // in {S3,S7,S3,S3} with prefix S3 and after S7, the first match counted is index 2, so the
    // result is 3.
    if (lines[i].rfind(prefix, 0) == 0 && --nth == 0) return i + 1;
  }
  return 0;
}

// Splits the demo XQV4051 image into its header and its S-record body, and keeps the body as
// body.srec and as a binary in the demo folder. The fault cases build their files from these with
// the real tools.
class ImageFaultsCliTest : public DemoFixture {
 public:  // for the cases' functions
  // A command line of the srecord or binutils tools, run in the demo
  // folder; its files are named by the test.
  std::string Tool(const std::string& commandLine) const {
    // Runs from the demo folder so that the tools' file names stay relative. stderr is joined to
    // stdout so that a failing tool's own words reach the failure message.
    const std::string line = "cd '" + Demo() + "' && " + commandLine + " 2>&1";
    std::FILE* pipe = ::popen(line.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // Reads until fread gives 0. If popen failed, the loop never runs and the output stays empty.
    for (std::size_t got; pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      output.append(buffer, got);
    // pclose returns a wait status, so a tool that exits nonzero fails the next expectation. A
    // pipe that never opened gives -1, which is not a normal exit.
    const int status = pipe ? ::pclose(pipe) : -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << commandLine << "\n" << output;
    return output;
  }
  // Returns the bytes the tool wrote to file, so each case hands on exactly what the tool chain
  // made.
  std::string Made(const std::string& commandLine, const std::string& file) const {
    Tool(commandLine);
    return ReadFile(InDemo(file));
  }
  const std::string& Body() const { return body_; }

 protected:
  // A skipped base setup leaves nothing to split, so the rest is not run.
  void SetUp() override {
    DemoFixture::SetUp();
    if (IsSkipped()) return;
    UseQuickAccessCodes();
    const std::string image = ReadFile(InDemo("FIRMWARE/XQV4051.LOD"));
    // "END_HEADER:\r\n" is 13 characters long. Adding 13 puts end just past its CR LF, so header_
    // keeps its line end and body_ begins with the first record.
    const std::size_t end = image.find("END_HEADER:\r\n") + 13;
    header_ = image.substr(0, end);
    body_ = image.substr(end);
    dir_.Write("demo/body.srec", body_);
    // The image as the binary a linker would give.
    Tool("srec_cat body.srec -offset -0x4020000 -o image.bin -binary");
  }

  std::size_t HeaderLines() const { return SplitLines(header_).size(); }

  // yes: --yes answers the questions (a build that disagrees with its
  // image asks before it writes).
  CliResult BuildLod(const std::string& hex, const std::string& version = "2.4",
                     bool yes = true) const {
    // The access code goes in on stdin (see the Run call below). The output is named OUT, and the
    // checks look for OUT.LOD.
    std::vector<std::string> args{"--level", "engineering", "--password-stdin", "build-lod",
                                  "--model-id", "1105", "--nomenclature", "XQV4051",
                                  "--version", version, "--hex", hex, "-o", "OUT"};
    // --yes goes before the command as a global option.
    if (yes) args.insert(args.begin(), "--yes");
    return Run(args, "7093\n");
  }

  std::string header_;
  std::string body_;
};

// hex gives a file's contents; line gives the 1-based line at fault in those same contents. reason
// is looked for as a part of each command's message, not as the whole of it.
struct Case {
  const char* name;
  std::function<std::string(const ImageFaultsCliTest&)> hex;  // what the tool chain gave
  std::function<std::size_t(const Lines&)> line;              // the line at fault in it
  std::string reason;
  bool buildConverts = false;  // build-lod makes a sound body of it
};

// Each fault is checked three ways: inside a .LOD for info and load, and alone as a .HEX for
// build-lod.
TEST_F(ImageFaultsCliTest, InfoLoadAndBuildNameTheSameLineAndReason) {
  using T = const ImageFaultsCliTest&;
  const Case cases[] = {
      {"Intel HEX from srec_cat",
       [](T t) { return t.Made("srec_cat body.srec -o x.hex -intel", "x.hex"); },
       [](const Lines&) { return 1; },
       "an Intel HEX record, not an S-record: convert it with srec_cat or objcopy -O srec"},
      {"CR LF line ends from objcopy",
       [](T t) {
         // --change-addresses moves the binary back to the body's first address, and the CR LF
         // line ends are what the reason names. build-lod takes this file.
         return t.Made("objcopy -I binary -O srec --srec-forceS3 --change-addresses 0x4020000 "
                       "image.bin obj.srec",
                       "obj.srec");
       },
       [](const Lines&) { return 1; }, "a CR LF line end", true},
      {"S5 count record from srec_cat",
       [](T t) {
         // No -disable=data-count is given here, so srec_cat writes the S5 record. The fault line
         // is the first S5.
         return t.Made("srec_cat body.srec -o count.srec -address-length=4 "
                       "-execution-start-address=0x4020000",
                       "count.srec");
       },
       [](const Lines& l) { return LineStarting(l, "S5"); },
       "an S5 count record, which modules refuse (srec_cat writes it unless given "
       "-disable=data-count)"},
      {"S1 records: a program at 16-bit addresses",
       [](T t) {
         // The binary sits at address 0 with 2-byte addresses, so every data record is an S1.
         return t.Made("srec_cat image.bin -binary -o s1.srec -address-length=2 "
                       "-disable=data-count -execution-start-address=0",
                       "s1.srec");
       },
       [](const Lines& l) { return LineStarting(l, "S1"); }, "an S1 record (16-bit address)"},
      {"S2 records: a program at 24-bit addresses",
       [](T t) {
         // The binary is offset by 0x20000 and has 3-byte addresses, which gives S2 records.
         return t.Made("srec_cat image.bin -binary -offset 0x20000 -o s2.srec -address-length=3 "
                       "-disable=data-count -execution-start-address=0x20000",
                       "s2.srec");
       },
       [](const Lines& l) { return LineStarting(l, "S2"); }, "an S2 record (24-bit address)"},
      {"no end record from a binary",
       [](T t) {
         // Without -execution-start-address no end record is written, so the fault is placed on
         // the last line.
         return t.Made("srec_cat image.bin -binary -offset 0x4020000 -o noend.srec "
                       "-address-length=4 -disable=data-count",
                       "noend.srec");
       },
       [](const Lines& l) { return l.size(); },
       "no end record (S7, S8 or S9) by the last line: srec_cat from a binary writes none "
       "unless given -execution-start-address"},
      {"two images joined",
       [](T t) { return t.Made("cat body.srec body.srec > twice.srec", "twice.srec"); },
       [](const Lines& l) { return LineStarting(l, "S3", 1, "S7"); },
       "this record gives the addresses 0x04020000-0x0402000F, which an earlier record gave"},
      {"data after the end record",
       [](T t) {
         // Sixteen bytes of 0x55 are appended after the body's end record. The fault line is the
         // first S3 after the first S7.
         return t.Made("srec_cat -generate 0x4030000 0x4030010 -constant 0x55 -o extra.srec "
                       "-address-length=4 -disable=data-count && cat body.srec extra.srec > "
                       "after.srec",
                       "after.srec");
       },
       [](const Lines& l) { return LineStarting(l, "S3", 1, "S7"); },
       "data after the end record in line"},
      {"a wrong record checksum",
       [](T t) {
         // Changes the last digit of the fifth body line, its checksum digit: a 0 becomes 1 and
         // any other digit becomes 0, so the digit always differs from before.
         Lines lines = SplitLines(t.Body());
         std::string text;
         for (std::size_t i = 0; i < lines.size(); ++i) {
           if (i == 4) lines[i].back() = lines[i].back() == '0' ? '1' : '0';
           text += lines[i] + "\n";
         }
         return text;
       },
       [](const Lines&) { return 5; }, "a wrong record checksum: the record says"},
      {"an unterminated last line",
       [](T t) { return t.Body().substr(0, t.Body().size() - 1); },
       [](const Lines& l) { return l.size(); }, "the end record has no line end (LF)"},
      {"a blank last line", [](T t) { return t.Body() + "\n"; },
       [](const Lines& l) { return l.size(); }, "a blank line"},
      {"an empty file", [](T) { return std::string(); }, [](const Lines&) { return 1; },
       "no records: the body is empty"},
      {"a program file from objcopy",
       [](T t) {
         return t.Made("objcopy -I binary -O elf32-i386 -B i386 image.bin image.elf", "image.elf");
       },
       [](const Lines&) { return 1; }, "binary data, not S-record text"},
  };
  // Taken once. Every refused load in every case must leave the flash exactly as it was.
  const std::string flashBefore = Flash("MF/Slot-1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string hex = c.hex(*this);
    const std::size_t line = c.line(SplitLines(hex));
    ASSERT_GT(line, 0u);
    dir_.Write("demo/FAULT.HEX", hex);
    // The same faulty text follows the unchanged header, so info and load see it shifted by
    // HeaderLines().
    dir_.Write("demo/FAULT.LOD", header_ + hex);
    // Only info and load count the header lines. build-lod reads the .HEX itself and names its own
    // line number.
    const std::string inLod = "Line " + std::to_string(HeaderLines() + line) + ": " + c.reason;

    const CliResult info = Run({"info", "FAULT.LOD"});
    EXPECT_EQ(info.status, 1);
    EXPECT_NE(info.out.find("FAULT.LOD: message 185\n  fault: " + inLod), std::string::npos)
        << info.out;

    const CliResult load = Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "FAULT.LOD"});
    EXPECT_EQ(load.status, 1);
    EXPECT_NE(load.err.find("[185]: The firmware LOD file is damaged.  The firmware will not be "
                            "loaded.\n" + inLod),
              std::string::npos)
        << load.err;
    EXPECT_EQ(Flash("MF/Slot-1"), flashBefore);

    const CliResult build = BuildLod("FAULT.HEX");
    // The converted OUT.LOD is removed so that the next case's check that no OUT.LOD exists still
    // holds.
    if (c.buildConverts) {
      EXPECT_EQ(build.status, 0) << build.err;
      EXPECT_TRUE(fs::exists(InDemo("OUT.LOD")));
      fs::remove(InDemo("OUT.LOD"));
    } else {
      EXPECT_EQ(build.status, 1);
      EXPECT_NE(build.err.find("[185]: The firmware LOD file is damaged.  The firmware will not "
                               "be loaded.\nFAULT.HEX, Line " + std::to_string(line) + ": " +
                               c.reason),
                std::string::npos)
          << build.err;
      // A refused build prints nothing on stdout and leaves no OUT.LOD.
      EXPECT_NE(build.err.find("No .LOD file was written."), std::string::npos) << build.err;
      EXPECT_EQ(build.out, "");
      EXPECT_FALSE(fs::exists(InDemo("OUT.LOD")));
    }
  }
  // Nothing but the files the test made: no half-built output stays.
  for (const auto& e : fs::directory_iterator(Demo()))
    EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
}

// A block that names another model than the header: info and load refuse it
// with 153; build-lod says so and asks before it writes it (a privileged load
// may want it): No writes nothing.
TEST_F(ImageFaultsCliTest, ParameterBlockNamingAnotherModel) {
  // Replaces two bytes of the body's parameter block with another value and keeps the end record.
  // The messages below show that the block then names model 1106.
  Tool("srec_cat body.srec -exclude 0x4020022 0x4020024 -generate 0x4020022 0x4020024 "
       "-constant-b-e 0x1452 2 -o other.srec -address-length=4 -disable=data-count "
       "-execution-start-address=0x4020000");
  const std::string other = ReadFile(InDemo("other.srec"));
  // The header is unchanged, so it still gives model ID 1105.
  dir_.Write("demo/OTHER.LOD", header_ + other);
  const std::string why = "the image's parameter block names model 1106 (0x452), its header "
                          "model ID 1105 (0x451)";

  const CliResult info = Run({"info", "OTHER.LOD"});
  EXPECT_EQ(info.status, 1);
  EXPECT_NE(info.out.find("OTHER.LOD: message 153\n  fault: " + why), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("  image model code: 0x452 (the header's model ID is 1105, 0x451)\n"),
            std::string::npos)
      << info.out;

  const std::string flashBefore = Flash("MF/Slot-1");
  const CliResult load = Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "OTHER.LOD"});
  EXPECT_EQ(load.status, 1);
  EXPECT_NE(load.err.find("[153]: The file does not match the instrument."), std::string::npos)
      << load.err;
  EXPECT_NE(load.err.find(why), std::string::npos) << load.err;
  EXPECT_EQ(Flash("MF/Slot-1"), flashBefore);

  dir_.Write("demo/OTHER.HEX", other);
  // Without --yes and without a terminal, the question is answered No, so nothing is written.
  const CliResult refused = BuildLod("OTHER.HEX", "2.5", false);
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("a load of the file will be refused (message 153).\nWrite the .LOD "
                             "file all the same? No"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(fs::exists(InDemo("OUT.LOD")));
  EXPECT_EQ(refused.out.find("complete"), std::string::npos) << refused.out;

  // With --yes the file is written. The version 2.5 given here differs from the block's 2.4, which
  // gives a second warning.
  const CliResult build = BuildLod("OTHER.HEX", "2.5");
  EXPECT_EQ(build.status, 0) << build.err;
  EXPECT_NE(build.err.find("Tavrel - Warning: OTHER.HEX: the image's parameter block names "
                           "model 1106 (0x452), the header's model ID is 1105 (0x451)"),
            std::string::npos)
      << build.err;
  EXPECT_NE(build.err.find("Tavrel - Warning: OTHER.HEX: the image's parameter block gives "
                           "version 2.4, the header's version is 2.5: a load of the file will be "
                           "refused (message 153)."),
            std::string::npos)
      << build.err;
  EXPECT_EQ(build.out, "Build of LOD file complete.\n\nFile written: OUT.LOD\n");
}

// The stretches and gaps srec_info shows, and a version that the header and
// the block give differently, which stops a load.
TEST_F(ImageFaultsCliTest, InfoListsStretchesGapsAndDisagreements) {
  // Sixteen bytes at 0x4030000, placed past the body's end, so that a gap lies between the two
  // stretches.
  Tool("srec_cat -generate 0x4030000 0x4030010 -constant 0x55 -o extra.srec -address-length=4 "
       "-disable=data-count");
  // Joined by srec_cat with one end record, so only the gap and the version are at fault.
  Tool("srec_cat body.srec extra.srec -o gap.srec -address-length=4 -disable=data-count "
       "-execution-start-address=0x4020000");
  std::string header = header_;
  // "FW_VERSION:2.4" is 14 characters long, so only the version text changes.
  header.replace(header.find("FW_VERSION:2.4"), 14, "FW_VERSION:2.5");
  dir_.Write("demo/GAP.LOD", header + ReadFile(InDemo("gap.srec")));
  // srec_info gives the same stretches independently. 0x04028000-0x0402FFFF is 0x8000 addresses,
  // which is 32768 bytes of gap.
  const std::string srecInfo = Tool("srec_info gap.srec");
  EXPECT_NE(srecInfo.find("04020000 - 04027FFF"), std::string::npos) << srecInfo;
  EXPECT_NE(srecInfo.find("04030000 - 0403000F"), std::string::npos) << srecInfo;

  const CliResult r = Run({"info", "GAP.LOD"});
  EXPECT_EQ(r.status, 1) << r.err;
  for (const char* says :
       {"GAP.LOD: message 153\n",
        "  fault: the image's parameter block gives version 2.4, its header FW_VERSION 2.5: the "
        "module would report 2.4\n",
        "  data: 0x04020000-0x04027FFF, 32768 bytes\n",
        "  gap: 0x04028000-0x0402FFFF, 32768 bytes\n",
        "  data: 0x04030000-0x0403000F, 16 bytes\n",
        "  image version: 2.4 (the header says 2.5)\n"})
    EXPECT_NE(r.out.find(says), std::string::npos) << says << "\nin:\n" << r.out;

  const CliResult j = Run({"--json", "info", "GAP.LOD"});
  const auto doc = nlohmann::json::parse(j.out);
  const auto& file = doc["files"][0];
  EXPECT_EQ(file["records"]["stretches"].size(), 2u);
  EXPECT_EQ(file["records"]["gaps"][0]["first"], 0x4028000);
  EXPECT_EQ(file["records"]["gaps"][0]["bytes"], 32768);
  EXPECT_EQ(file["parameter_block"]["version_agrees_with_header"], false);
  EXPECT_EQ(file["parameter_block"]["model_agrees_with_header"], true);
  EXPECT_EQ(file["code"], 153);
  // The version disagreement is the fault (code 153), not a warning, so the list stays empty.
  EXPECT_EQ(file["warnings"].size(), 0u);
}

// One version per image, the one the module will report: a load image whose
// header FW_VERSION is no version, or is not its parameter block's, is
// refused before anything is written, and updates finds no image in it;
// info names the fault. An archive holds what a module held: restore takes
// it as it is, and info only warns.
TEST_F(ImageFaultsCliTest, AHeaderVersionOtherThanTheBlocksIsRefusedBeforeAnyWrite) {
  struct VersionCase {
    const char* version;
    unsigned code;
    std::string fault;
  };
  // Code 184 cases fail the version's form. The 2.5 case has a valid form but disagrees with the
  // block, so it gets 153.
  const std::string noVersion = "\" is no version: two numbers from 0 to 255 around a point";
  const VersionCase cases[] = {
      {"2.5", 153, "the image's parameter block gives version 2.4, its header FW_VERSION 2.5"},
      {"2.4a", 184, "FW_VERSION \"2.4a" + noVersion},
      {"2.4.1", 184, "FW_VERSION \"2.4.1" + noVersion},
      {"256.0", 184, "FW_VERSION \"256.0" + noVersion},
      {"-1.0", 184, "FW_VERSION \"-1.0" + noVersion},
      {"0x3.0", 184, "FW_VERSION \"0x3.0" + noVersion},
      {"1e1.0", 184, "FW_VERSION \"1e1.0" + noVersion},
      {"2.", 184, "FW_VERSION \"2." + noVersion},
      {".4", 184, "FW_VERSION \".4" + noVersion},
      {"02.04", 0, ""},
  };
  // The folder holds only the edited image, so updates --image-dir IMAGES judges that image alone.
  const std::string flashBefore = Flash("MF/Slot-1");
  fs::create_directory(InDemo("IMAGES"));
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.version);
    std::string header = header_;
    // Replaces the 14 characters "FW_VERSION:2.4" with the case's version. For example, "02.04" is
    // taken and reported as 2.4.
    header.replace(header.find("FW_VERSION:2.4"), 14, std::string("FW_VERSION:") + c.version);
    dir_.Write("demo/IMAGES/XQV4051.LOD", header + body_);

    const CliResult info = Run({"info", "IMAGES/XQV4051.LOD"});
    // Code 0 marks a header the tools accept: info then exits 0.
    EXPECT_EQ(info.status, c.code == 0 ? 0 : 1);
    if (c.code != 0) {
      EXPECT_NE(info.out.find("XQV4051.LOD: message " + std::to_string(c.code) + "\n  fault: " + c.fault),
                std::string::npos)
          << info.out;
    }

    const auto updates = nlohmann::json::parse(Run({"--json", "updates", "--image-dir", "IMAGES"}).out);
    for (const auto& row : updates["modules"])
      if (row["position"] == "MF/Slot-1") {
        EXPECT_EQ(row["action"], c.code == 0 ? "update" : "no-image") << row;
        // A row without "code" reads as 0, which is what an accepted image expects.
        EXPECT_EQ(row.value("code", 0u), c.code) << row;
        if (c.code == 0) {
          EXPECT_EQ(row["image_version"], "2.4") << row;
        }
      }

    // Only refused images are loaded, so a flash that stays unchanged shows that the refusal came
    // before any write.
    if (c.code == 0) continue;
    const CliResult load = Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "IMAGES/XQV4051.LOD"});
    EXPECT_EQ(load.status, 1);
    EXPECT_NE(load.err.find("[" + std::to_string(c.code) + "]: "), std::string::npos) << load.err;
    EXPECT_NE(load.err.find(c.fault), std::string::npos) << load.err;
    EXPECT_EQ(Flash("MF/Slot-1"), flashBefore);
  }

  // An archive whose header says another version than its block is
  // restored: the module then reports the block's.
  ASSERT_EQ(Run({"archive", "-m", "MF/Slot-1", "-f", "ARCHIVE/SLOT1.LOD"}).status, 0);
  std::string archive = ReadFile(InDemo("ARCHIVE/SLOT1.LOD"));
  // "FW_VERSION:2.3" is 14 characters long, so the archive's header now disagrees with its block's
  // 2.3.
  archive.replace(archive.find("FW_VERSION:2.3"), 14, "FW_VERSION:9.9");
  // Under a name of its own: the archive folder's catalog knows SLOT1.LOD as
  // it was written, and a changed archive is refused.
  dir_.Write("demo/ARCHIVE/EDITED.LOD", archive);
  const CliResult info = Run({"info", "ARCHIVE/EDITED.LOD"});
  // For an archive the disagreement is only a warning: info exits 0.
  EXPECT_EQ(info.status, 0) << info.out;
  EXPECT_NE(info.out.find("  warning: the image's parameter block gives version 2.3, its header "
                          "FW_VERSION 9.9\n"),
            std::string::npos)
      << info.out;
  // restore takes the edited archive as it is.
  EXPECT_EQ(Run({"restore", "-m", "MF/Slot-1", "-f", "ARCHIVE/EDITED.LOD"}).status, 0);
}

// A .HEX given where a .LOD belongs is named as such, with what makes one.
TEST_F(ImageFaultsCliTest, LoadOfAHexFileSaysWhatItIs) {
  // body.srec has no header at all, so the header check meets an S-record on the first line.
  const CliResult r = Run({"--yes", "load", "-m", "MF/Slot-1", "-f", "body.srec"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("[184]: The firmware image file (.LOD) has a syntax error in its header.\n"
                       "This file starts with an S-record, not with a .LOD header: it is a .HEX "
                       "file, the tool chain's output. Build LOD file (tavrel-cli build-lod) "
                       "makes a .LOD file of it."),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace tavrel::test
