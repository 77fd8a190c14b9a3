// build-lod: the engineering command, behind its access code, writing a
// .LOD file that the loader's own readers accept.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "CliFixture.h"
#include "ScopedEnv.h"
#include "ScriptedPort.h"
#include "lodfile/FileHeader.h"
#include "lodfile/LodBodyValidation.h"
#include "platform/NamedMarker.h"

namespace tavrel::test {
namespace {

// One S3 record with its checksum and an LF.
std::string S3(std::uint32_t address, const std::vector<std::uint8_t>& data) {
  // Builds one S3 line. The count byte is the data length plus 5 (four address bytes and the
  // checksum), and the checksum is the one's complement of the low byte of the sum of the count,
  // address and data bytes. For 0x4200000 with bytes 1 to 8: count 13, address bytes add 36, data
  // adds 36, sum 85 (0x55), checksum 0xAA.
  char buffer[8];
  std::string line = "S3";
  unsigned sum = static_cast<unsigned>(data.size() + 5);
  std::snprintf(buffer, sizeof buffer, "%02X", sum);
  line += buffer;
  // Address bytes are written most significant first, with shifts of 24, 16, 8 and 0.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned byte = (address >> shift) & 0xFF;
    sum += byte;
    std::snprintf(buffer, sizeof buffer, "%02X", byte);
    line += buffer;
  }
  for (std::uint8_t b : data) {
    sum += b;
    std::snprintf(buffer, sizeof buffer, "%02X", b);
    line += buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%02X", ~sum & 0xFF);
  return line + buffer + "\n";
}

// Puts a CR before every LF, so "a\nb" becomes "a\r\nb"; all other characters pass unchanged.
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class BuildLodCliTest : public CliFixture {
 protected:
  // body_ keeps the LF form of the records, which is the text a built file's body must equal. The
  // HEX file on disk adds CR LF line ends, a Ctrl-Z and trailing text that the build must drop.
  BuildLodCliTest() {
    UseQuickAccessCodes();
    body_ = S3(0x4200000, {1, 2, 3, 4, 5, 6, 7, 8}) + S3(0x4200008, {9, 10, 11, 12}) +
            "S70504200000D6\n";
    // The tool chain's output: CR LF line ends and a Ctrl-Z with rubbish after it.
    dir_.Write("FW.HEX", Crlf(body_) + "\x1A" + "S3 rubbish\r\n");
  }

  // One engineering build-lod command line. The code comes on stdin because of --password-stdin,
  // and options are given as bit=text pairs, here bits 12 and 2.
  std::vector<std::string> Args(const std::string& version = "01.02") const {
    return {"--level", "engineering", "--password-stdin", "build-lod", "--model-id", "x1234",
            "--nomenclature", "Example Module", "--version", version, "--hex", "FW.HEX",
            "-o", "OUT.LOD", "--option-bit", "12=Fast sampling", "--option-bit", "2=Memory"};
  }

  bool OutputExists() const { return std::filesystem::exists(dir_ / "OUT.LOD"); }
  // Reads in binary mode so the CR bytes in the file are kept.
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string body_;
};

TEST_F(BuildLodCliTest, WritesAFileThatTheLoaderAccepts) {
  // Stdin carries the engineering code the fixture added.
  const CliResult r = Run(Args(), "7093\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Build of LOD file complete.\n\nFile written: OUT.LOD\n");

  ScriptedPort port;  // the readers report through a port
  // fclose runs when the unique_ptr goes out of scope, even after a failed ASSERT returns early.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen((dir_ / "OUT.LOD").c_str(), "rb"),
                                                       &std::fclose);
  ASSERT_TRUE(file);
  CFileHeader header;
  ASSERT_TRUE(header.ReadHeader(file.get()));
  // The model ID x1234 is read as hex 0x1234 and version 01.02 is stored as 1.2; an option bit
  // that was not given reads as empty.
  EXPECT_EQ(header.GetModelID(), 0x1234u);
  EXPECT_STREQ(header.GetNomenclature(), "Example Module");
  EXPECT_EQ(header.GetFileType(), LOD_FILE);
  EXPECT_STREQ(header.GetVersion(), "1.2");
  EXPECT_EQ(header.GetOptionString(2), "Memory");
  EXPECT_EQ(header.GetOptionString(12), "Fast sampling");
  EXPECT_EQ(header.GetOptionString(3), "");
  // ReadHeader leaves the file at the start of the body. The offset is kept so the body can be
  // read again after ValidateLodBody has moved past it.
  const long bodyStart = std::ftell(file.get());
  EXPECT_TRUE(ValidateLodBody(file.get()));
  EXPECT_TRUE(port.ErrorCodes().empty()) << port.Transcript();

  // The body is the HEX text with LF line ends, up to the Ctrl-Z.
  std::fseek(file.get(), bodyStart, SEEK_SET);
  // The buffer is 16 bytes longer than body_, so a body that carried the Ctrl-Z or the trailing
  // text would read longer and fail the comparison.
  std::string body(body_.size() + 16, '\0');
  body.resize(std::fread(body.data(), 1, body.size(), file.get()));
  EXPECT_EQ(body, body_);
}

// An output that exists goes only after a Yes: without a terminal the
// question is answered No and nothing is written; --yes replaces it.
TEST_F(BuildLodCliTest, AnExistingOutputIsReplacedOnlyAfterTheQuestion) {
  dir_.Write("OUT.LOD", "an older file");
  // Without --yes and without a terminal, the replace question is answered No: status 1, nothing
  // on stdout, and the old file is kept.
  const CliResult no = Run(Args(), "7093\n");
  EXPECT_EQ(no.status, 1);
  EXPECT_NE(no.err.find("OUT.LOD already exists."), std::string::npos) << no.err;
  EXPECT_NE(no.err.find("Do you want to replace it? No"), std::string::npos) << no.err;
  EXPECT_EQ(no.out, "");
  EXPECT_EQ(ReadFile("OUT.LOD"), "an older file");

  std::vector<std::string> args = Args();
  args.insert(args.begin(), "--yes");
  const CliResult yes = Run(args, "7093\n");
  EXPECT_EQ(yes.status, 0) << yes.err;
  // The replaced file now starts with the model ID line, with 0x1234 written as decimal 4660.
  EXPECT_EQ(ReadFile("OUT.LOD").rfind("MODEL_ID:4660\r\n", 0), 0u);
}

// -o without .LOD gets it, as the window's dialog gives it.
TEST_F(BuildLodCliTest, TheOutputNameGetsLodAdded) {
  std::vector<std::string> args = Args();
  // Swaps the -o value for a name without .LOD; the name's own dot does not stop .LOD from being
  // added after it.
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "-o") args[i + 1] = "DSO-2.5";
  args.insert(args.begin(), "--json");
  const CliResult r = Run(args, "7093\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // The JSON summary names the file with .LOD added, and no file with the bare name is made.
  EXPECT_EQ(nlohmann::json::parse(r.out)["output"], "DSO-2.5.LOD");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "DSO-2.5.LOD"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "DSO-2.5"));
}

TEST_F(BuildLodCliTest, WrongAccessCodeBuildsNothing) {
  // 7094 is one off the engineering code. It is refused, it is not echoed in any message, and no
  // output file is written.
  const CliResult r = Run(Args(), "7094\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("access code of level engineering was not accepted"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("7094"), std::string::npos);
  EXPECT_FALSE(OutputExists());
}

TEST_F(BuildLodCliTest, TheDialogsChecksGiveTheirMessages) {
  std::vector<std::string> args = Args();
  args.insert(args.begin(), "--json");
  // A HEX file that does not exist gives message 169 on stderr and exactly one error message in
  // the JSON on stdout.
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--hex") args[i + 1] = "NOPE.HEX";
  const CliResult r = Run(args, "7093\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Tavrel - Error [169]: The specified Hex file does not exist."),
            std::string::npos)
      << r.err;
  const auto doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["command"], "build-lod");
  EXPECT_EQ(doc["complete"], false);
  EXPECT_EQ(doc["exit_status"], 1);
  ASSERT_EQ(doc["messages"].size(), 1u);
  EXPECT_EQ(doc["messages"][0]["code"], 169);
  EXPECT_EQ(doc["messages"][0]["kind"], "error");
  EXPECT_FALSE(OutputExists());
}

// A build that fails ends the run: the window would ask again, the same
// answers would fail the same way.
TEST_F(BuildLodCliTest, AFailedBuildIsReportedOnce) {
  std::vector<std::string> args = Args();
  // A folder that does not exist makes the output file impossible to create.
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "-o") args[i + 1] = "missing/OUT.LOD";
  const CliResult r = Run(args, "7093\n");
  EXPECT_EQ(r.status, 1);
  const std::string said = "Tavrel - Error [151]: Unable to open or create file.";
  const std::size_t first = r.err.find(said);
  EXPECT_NE(first, std::string::npos) << r.err;
  // Searching again after the first hit proves that message 151 is printed only once.
  EXPECT_EQ(r.err.find(said, first + 1), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(BuildLodCliTest, SecondInstanceIsRefused) {
  // The marker is made under the same XDG_RUNTIME_DIR the fixture hands the child. The child
  // therefore finds it held and ends with status 3 without writing any output.
  ScopedEnv runtime("XDG_RUNTIME_DIR", RunDir().c_str());
  NamedMarker gui("Tavrelmap");
  ASSERT_TRUE(gui.Held());
  const CliResult r = Run(Args(), "7093\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find("Tavrel - Error: There is already an instance of 'Tavrel' running!"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(OutputExists());
}

}  // namespace
}  // namespace tavrel::test
