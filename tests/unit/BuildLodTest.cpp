#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LodTestFiles.h"
#include "ScriptedPort.h"
#include "instrument/ErrorReporting.h"
#include "lodfile/BuildLodFile.h"
#include "lodfile/BuildLodForm.h"
#include "lodfile/CopyBuffer.h"
#include "lodfile/FileHeader.h"
#include "lodfile/LodBodyValidation.h"
#include "lodfile/StdioFile.h"
#include "lodfile/TextModeReader.h"

namespace tavrel {
namespace {

using test::BuildDialogScript;
using test::OptionStringsScript;
using test::PatternBytes;
using test::ReadWholeFile;
using test::S3Record;
using test::ScriptedPort;
using test::TempDir;
using test::WriteWholeFile;

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class BuildLodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    body_ = S3Record(0x4200000, PatternBytes(16)) + S3Record(0x4200010, PatternBytes(16, 3)) +
            "S70504200000D6\n";
    hex_ = dir_.File("FIRMWARE.HEX");
    lod_ = dir_.File("OUT.LOD");
    // The tool chain's output: CR LF line ends, a Ctrl-Z and padding after it.
    WriteWholeFile(hex_, WithCrLf(body_) + "\x1A" + "S3 after the end\r\n");
  }
  BuildDialogScript Script() const {
    BuildDialogScript s;
    s.modelId = "x1234";
    s.nomenclature = "Example Module";
    s.version = "01.02";
    s.outputPath = lod_;
    s.inputPath = hex_;
    return s;
  }
  BuildLodForm AcceptedForm(const BuildDialogScript& s) {
    BuildLodForm form;
    form.SetModelIdText(s.modelId);
    form.SetNomenclature(s.nomenclature);
    form.SetVersionText(s.version);
    form.SetOutputPath(s.outputPath);
    form.SetInputPath(s.inputPath);
    return form;
  }
  // The header lines up to END_HEADER and the body after it.
  void Split(const std::string& text, std::vector<std::string>& lines, std::string& body) {
    lines.clear();
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text.find("\r\n", start);
      ASSERT_NE(end, std::string::npos) << text;
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
      if (lines.back() == "END_HEADER:") break;
    }
    body = text.substr(start);
  }

  TempDir dir_;
  std::string body_;
  std::string hex_;
  std::string lod_;
};

TEST_F(BuildLodTest, BuildsHeaderAndLfBodyFromACrLfHexFile) {
  ScriptedPort port;
  WriteWholeFile(lod_, "an older file that the build replaces");
  auto script = Script();
  script.defineOptions = true;
  port.AnswerBuildDialog(script);
  port.AnswerOptionStrings({{{2, "Two"}, {7, "Seven"}, {12, "Twelve"}}, true});
  BuildLodFileCommand();
  EXPECT_EQ(port.ErrorCodes(), std::vector<unsigned>{}) << port.Transcript();
  EXPECT_EQ(port.WaitCursorDepth(), 0);

  std::vector<std::string> lines;
  std::string body;
  Split(ReadWholeFile(lod_), lines, body);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "MODEL_ID:4660");
  EXPECT_EQ(lines[1], "NOMENCLATURE:Example Module");
  EXPECT_EQ(lines[2], "BURN_FILE:NONE");
  EXPECT_EQ(lines[3], "FILE_TYPE:LOAD");
  EXPECT_EQ(lines[4], "OPTION_BIT2:Two");
  EXPECT_EQ(lines[5], "OPTION_BIT7:Seven");
  EXPECT_EQ(lines[6], "OPTION_BIT12:Twelve");
  EXPECT_EQ(lines[7].substr(0, 12), "CREATE_DATE:");
  EXPECT_EQ(lines[7].size(), 12u + 8u);
  EXPECT_EQ(lines[8].size(), 12u + 6u);
  EXPECT_EQ(lines[9], "FW_VERSION:1.2");
  EXPECT_EQ(body, body_);  // LF line ends, nothing after the Ctrl-Z

  // The program loads what it built.
  UniqueFile file = OpenFile(lod_, "rb");
  CFileHeader header;
  ASSERT_TRUE(header.ReadHeader(file.get()));
  EXPECT_EQ(header.GetOptionString(12), "Twelve");
  EXPECT_TRUE(ValidateLodBody(file.get()));
}

TEST_F(BuildLodTest, NoOptionLinesWithoutTheEditorsOk) {
  ScriptedPort port;
  auto script = Script();
  script.defineOptions = true;
  port.AnswerBuildDialog(script);
  port.AnswerOptionStrings({{{0, "typed, then Cancel"}}, false});
  BuildLodFileCommand();
  EXPECT_EQ(ReadWholeFile(lod_).find("OPTION_BIT"), std::string::npos);
}

TEST_F(BuildLodTest, CancelWritesNothing) {
  ScriptedPort port;
  auto script = Script();
  script.pressOk = false;
  port.AnswerBuildDialog(script);
  BuildLodFileCommand();
  EXPECT_FALSE(std::filesystem::exists(lod_));
}

TEST_F(BuildLodTest, EditsAbandonedWithCancelStayInTheGrid) {
  ScriptedPort port;
  BuildLodForm form = AcceptedForm(Script());
  port.AnswerOptionStrings({{{3, "first"}}, true});
  form.DefineOptionStrings();
  port.AnswerOptionStrings({{{3, "edited"}}, false});
  form.DefineOptionStrings();
  EXPECT_EQ(HelpContext, BuildLodForm::kHelpContext);
  ASSERT_TRUE(form.OnOK());
  ASSERT_TRUE(WriteLodFromHex(form));
  EXPECT_NE(ReadWholeFile(lod_).find("OPTION_BIT3:edited\r\n"), std::string::npos);
}

TEST_F(BuildLodTest, OkEnabledOnlyWithAllFiveTexts) {
  const auto full = Script();
  EXPECT_TRUE(AcceptedForm(full).IsOkEnabled());
  for (int empty = 0; empty < 5; ++empty) {
    auto s = full;
    std::string* fields[] = {&s.modelId, &s.nomenclature, &s.version, &s.outputPath,
                             &s.inputPath};
    fields[empty]->clear();
    EXPECT_FALSE(AcceptedForm(s).IsOkEnabled()) << empty;
  }
  BuildLodForm form;
  form.SetVersionText("123.4567");
  EXPECT_EQ(form.VersionText(), "123.456");  // the edit takes 7 characters
}

TEST_F(BuildLodTest, ChecksOnOkInOrder) {
  const std::string longName(kHeaderLineTextMax - 13 + 1, 'N');
  const std::string longest(kHeaderLineTextMax - 13, 'N');
  struct Case {
    const char* name;
    std::string modelId, version, input, nomenclature;
    std::vector<unsigned> codes;
    std::string detail;
  };
  const std::string missing = dir_.File("MISSING.HEX");
  const Case cases[] = {
      {"model ID letter first", "12A", "x", missing, longName, {154}, ""},
      {"model ID too large", "70000", "1.2", hex_, "M", {155}, ""},
      {"model ID hex letter", "xG1", "1.2", hex_, "M", {156}, ""},
      {"version malformed", "5", "1.", missing, longName, {157}, ""},
      {"version too large", "5", "256.0", hex_, "M", {158}, ""},
      {"hex file missing", "5", "1.2", missing, longName, {169}, ""},
      {"nomenclature too long", "5", "1.2", hex_, longName, {186}, "NOMENCLATURE"},
      {"longest nomenclature", "5", "1.2", hex_, longest, {}, ""},
      {"model ID 0", "0", "255.255", hex_, "M", {}, ""},
  };
  for (const auto& c : cases) {
    ScriptedPort port;
    auto s = Script();
    s.modelId = c.modelId;
    s.version = c.version;
    s.inputPath = c.input;
    s.nomenclature = c.nomenclature;
    BuildLodForm form = AcceptedForm(s);
    form.OnInitDialog();
    EXPECT_EQ(form.OnOK(), c.codes.empty()) << c.name;
    EXPECT_EQ(port.ErrorCodes(), c.codes) << c.name;
    if (c.codes.empty()) {
      EXPECT_EQ(HelpContext, 0) << c.name;  // was 137 while open
    }
    if (!c.detail.empty()) {
      ASSERT_EQ(port.Events().size(), 1u);
      EXPECT_EQ(port.Events()[0].kind, "ErrorText");
      EXPECT_EQ(port.Events()[0].detail, c.detail);
      EXPECT_EQ(port.Events()[0].text,
                "This text is too long for the header of a .LOD file.\n\nA header line holds "
                "at most 124 characters, its name and colon included.");
    }
  }
}

TEST_F(BuildLodTest, LongOptionDescriptionsAreRefusedOnlyWhenDefined) {
  ScriptedPort port;
  BuildLodForm form = AcceptedForm(Script());
  port.AnswerOptionStrings({{{9, std::string(kHeaderLineTextMax, 'o')}}, false});
  form.DefineOptionStrings();
  EXPECT_TRUE(form.OnOK());  // not defined: no option lines are written
  port.AnswerOptionStrings({{}, true});
  form.DefineOptionStrings();
  EXPECT_FALSE(form.OnOK());
  ASSERT_FALSE(port.Events().empty());
  EXPECT_EQ(port.Events().back().detail, "OPTION_BIT9");
}

TEST_F(BuildLodTest, TheLongestAcceptedHeaderLoads) {
  ScriptedPort port;
  auto s = Script();
  s.nomenclature = std::string(kHeaderLineTextMax - 13, 'N');
  s.modelId = "0";
  BuildLodForm form = AcceptedForm(s);
  ASSERT_TRUE(form.OnOK());
  ASSERT_TRUE(WriteLodFromHex(form));
  UniqueFile file = OpenFile(lod_, "rb");
  CFileHeader header;
  // Everything reads back; only the model ID 0 makes the header invalid.
  EXPECT_FALSE(header.ReadHeader(file.get()));
  EXPECT_TRUE(port.Events().empty());
  EXPECT_STREQ(header.GetNomenclature(), s.nomenclature.c_str());
}

TEST_F(BuildLodTest, FileDialogs) {
  ScriptedPort port;
  BuildLodForm form;
  form.OnInitDialog();
  port.AnswerFile(lod_);
  form.SelectLodFile();
  port.AnswerFile(std::nullopt);
  form.SelectHexFile();
  port.AnswerFile(hex_);
  form.SelectHexFile();
  EXPECT_EQ(form.OutputPath(), lod_);
  EXPECT_EQ(form.InputPath(), hex_);
  EXPECT_EQ(HelpContext, BuildLodForm::kHelpContext);
  ASSERT_EQ(port.FileRequests().size(), 3u);
  const auto& lod = port.FileRequests()[0];
  EXPECT_EQ(lod.mode, FileDialogMode::Save);
  EXPECT_EQ(lod.defaultExt, "LOD");
  EXPECT_EQ(lod.defaultName, "*.LOD");
  EXPECT_EQ(lod.filter, "Archive File (*.LOD)|*.LOD||");
  EXPECT_TRUE(lod.overwritePrompt && lod.pathMustExist && lod.hideReadOnly);
  const auto& hex = port.FileRequests()[1];
  EXPECT_EQ(hex.mode, FileDialogMode::Save);
  EXPECT_EQ(hex.defaultExt, "HEX");
  EXPECT_EQ(hex.defaultName, "*.HEX");
  EXPECT_EQ(hex.filter, "Hex firmware file (*.HEX)|*.HEX||");
  EXPECT_TRUE(hex.fileMustExist && hex.hideReadOnly);
  EXPECT_FALSE(hex.overwritePrompt);

  form.OnHelp();
  EXPECT_EQ(port.EventsOf("Help").at(0).code, 137u);
}

TEST_F(BuildLodTest, FailuresNameTheirPath) {
  {
    ScriptedPort port;
    auto s = Script();
    s.outputPath = dir_.File("no-such-folder/OUT.LOD");
    BuildLodForm form = AcceptedForm(s);
    ASSERT_TRUE(form.OnOK());
    EXPECT_FALSE(WriteLodFromHex(form));
    ASSERT_EQ(port.Events().size(), 1u);
    EXPECT_EQ(port.Events()[0].code, 151u);
    EXPECT_EQ(port.Events()[0].detail, s.outputPath);
  }
  {
    // A folder opens but cannot be read.
    ScriptedPort port;
    auto s = Script();
    s.inputPath = dir_.Path();
    BuildLodForm form = AcceptedForm(s);
    ASSERT_TRUE(form.OnOK());
    EXPECT_FALSE(WriteLodFromHex(form));
    ASSERT_EQ(port.Events().size(), 1u);
    EXPECT_EQ(port.Events()[0].code, 163u);
    EXPECT_EQ(port.Events()[0].detail, dir_.Path());
    EXPECT_EQ(port.WaitCursorDepth(), 0);
    EXPECT_NE(ReadWholeFile(lod_).find("END_HEADER:\r\n"), std::string::npos);  // stays
  }
}

TEST(CopyBuffer, HalvesWhileMemoryIsShort) {
  std::vector<std::size_t> tried;
  auto upTo = [&tried](std::size_t limit) {
    return [&tried, limit](std::size_t size) {
      tried.push_back(size);
      return size <= limit ? std::make_unique<char[]>(size) : nullptr;
    };
  };
  CopyBuffer some = AllocateCopyBuffer(upTo(5000));
  EXPECT_EQ(some.size, 4095u);
  EXPECT_EQ(tried, (std::vector<std::size_t>{32767, 16383, 8191, 4095}));
  tried.clear();
  CopyBuffer none = AllocateCopyBuffer(upTo(0));
  EXPECT_FALSE(none);
  EXPECT_EQ(tried, (std::vector<std::size_t>{32767, 16383, 8191, 4095, 2047, 1023, 511, 255,
                                             127, 63, 31, 15}));
  EXPECT_EQ(AllocateCopyBuffer().size, 32767u);
}

TEST(TextModeReader, CrLfBecomesLfAndCtrlZEnds) {
  struct Case {
    std::string raw;
    std::string text;
  };
  const Case cases[] = {
      {"a\r\nb\rc\r\n\x1A" "after", "a\nb\rc\n"},
      {"\r", "\r"},
      {"\r\r\n", "\r\n"},
      {"x\r\x1A\r\n", "x\r"},
      {std::string(4095, 'x') + "\r\n" + std::string(5000, 'y'),  // CR LF across blocks
       std::string(4095, 'x') + "\n" + std::string(5000, 'y')},
      {"", ""},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{32767}}) {
      UniqueFile file(test::OpenMemory(c.raw));
      TextModeReader reader(file.get());
      std::string out;
      std::vector<char> buffer(chunk);
      for (std::size_t got; (got = reader.Read(buffer.data(), chunk)) > 0;)
        out.append(buffer.data(), got);
      EXPECT_FALSE(reader.Failed());
      EXPECT_EQ(out, c.text) << chunk;
    }
  }
}

}  // namespace
}  // namespace tavrel
