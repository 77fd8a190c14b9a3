// The --json documents are an interface: the real output of every command,
// on the demo mainframe, holds to the JSON Schema shipped for it
// (packaging/schema), checked by python3-jsonschema.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "DemoFixture.h"

namespace tavrel::test {
namespace {

using Strings = std::vector<std::string>;

// Fixture on the demo mainframe whose public section re-exports protected DemoFixture members. The
// set-up lambdas in the cases table receive a JsonSchemaCliTest& and must be able to call them.
// Violations and WriteHexFrom are the two helpers those cases and the tests use.
class JsonSchemaCliTest : public DemoFixture {
 public:  // for the cases' set-up functions
  using DemoFixture::Demo;
  using DemoFixture::Fault;
  using DemoFixture::InDemo;
  using DemoFixture::Sim;
  using DemoFixture::UseQuickAccessCodes;

  // What the schema's validator says of a document; empty when it holds.
  std::string Violations(const std::string& schema, const std::string& document) const {
    // Every call writes to this same file in the fixture's folder, so each document replaces the
    // previous one before it is checked.
    const std::string path = dir_ / "document.json";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the validator reads it; binary keeps the bytes as the command printed them.
    std::ofstream(path, std::ios::binary) << document;
    CliRun run;
    run.program = TAVREL_PYTHON;
    // The validator gets two arguments: the schema file, formed from the base name (e.g. "list"
    // gives list.schema.json in the schema directory), and the document path.
    run.args = {TAVREL_JSON_VALIDATOR, std::string(TAVREL_SCHEMA_DIR) + "/" + schema + ".schema.json",
                path};
    const CliResult r = RunCli(run);
    // Any nonzero status becomes a message such as "status 1: " followed by the validator's stderr
    // and stdout. The second test searches this text for the JSON path it broke, so the
    // validator's own wording must reach the caller.
    return r.status == 0 ? std::string() : "status " + std::to_string(r.status) + ": " + r.err + r.out;
  }

  // A .HEX file (S-records, LF line ends) from the body of a demo image.
  void WriteHexFrom(const std::string& lod, const std::string& hex) const {
    // The whole demo image is read and then split into lines.
    std::istringstream in(ReadFile(InDemo(lod)));
    std::ofstream out(InDemo(hex), std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      // Strips the CR of CRLF line ends, so the .HEX file gets LF only.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // rfind(prefix, 0) == 0 is a starts-with test. Only S3 and S7 records are kept, and every
      // other line of the image is dropped.
      if (line.rfind("S3", 0) == 0 || line.rfind("S7", 0) == 0) out << line << '\n';
    }
  }
};

// One command run of the schema test: a trace name, an optional step run first, the arguments,
// standard input, the schema's base name and the exit status expected.
struct SchemaCase {
  const char* name;
  // Null for most cases. When set, it injects or clears a fault, or writes a file, just before the
  // run.
  std::function<void(JsonSchemaCliTest&)> setUp;
  Strings args;
  std::string input;  // standard input (access codes)
  // Base name only; Violations adds ".schema.json" and the schema directory.
  const char* schema;
  int status;
};

TEST_F(JsonSchemaCliTest, EveryCommandsDocumentHoldsToItsSchema) {
  UseQuickAccessCodes();
  // Shared by several cases and captured by the build-lod set-up, which makes FW.HEX from this
  // image.
  const std::string load = "FIRMWARE/XQV4051.LOD";
  // The cases run in order on one mainframe: the history at the end holds
  // the records of the commands before it.
  const SchemaCase cases[] = {
      {"list", nullptr, {"--json", "list"}, {}, "list", 0},
      {"list refused", nullptr, {"list", "--json", "--bogus"}, {}, "list", 2},
      {"no command", nullptr, {"--json"}, {}, "command", 2},
      {"load refused", nullptr, {"--json", "load", "--modul", "3"}, {}, "command", 2},
      {"set-serial", nullptr,
       {"--json", "--level", "service", "--password-stdin", "set-serial", "-m", "MF/Slot-1",
        "--serial", "C000042", "--options", "X0003"},
       "moonfox\n", "command", 0},
      {"load of two modules, one that does not verify",
       [](JsonSchemaCliTest& t) { t.Fault("MF/Slot-1", {"lose-byte", "0x04020100"}); },
       {"--json", "--yes", "load", "--verify", "-m", "MF/Slot-1", "-f", load, "-m", "MF/Slot-2",
        "-f", "FIRMWARE/XQV4052.LOD"},
       {}, "command", 1},
      {"load left out", nullptr, {"--json", "load", "-m", "MF/Slot-2", "-f", "FIRMWARE/XQV4052.LOD"},
       {}, "command", 1},
      {"archive", nullptr, {"--json", "archive", "-m", "MF/Slot-2", "-f", "ARCHIVE/A.LOD"}, {},
       "command", 0},
      {"restore verified", nullptr,
       {"--json", "restore", "--verify", "-m", "MF/Slot-2", "-f", "ARCHIVE/A.LOD"}, {}, "command", 0},
      {"archive-load whose burn fails, archive restored",
       [](JsonSchemaCliTest& t) { t.Fault("MF/Slot-4", {"fail-write", "9"}); },
       {"--json", "--yes", "archive-load", "--restore-on-failure", "-m", "MF/Slot-4", "-a",
        "ARCHIVE/X.LOD", "-f", "FIRMWARE/XQVDEBUG.LOD"},
       {}, "command", 1},
      {"checksum", nullptr, {"checksum", "-m", "MF/Slot-2", "--json"}, {}, "command", 0},
      {"dry run", nullptr, {"--json", "--dry-run", "--yes", "load", "-m", "MF/Slot-2", "-f",
                            "FIRMWARE/XQV4052.LOD"},
       {}, "command", 0},
      {"build-lod",
       [load](JsonSchemaCliTest& t) { t.WriteHexFrom(load, "FW.HEX"); },
       // Its version disagrees with the image's block: --yes writes it all the same.
       {"--json", "--yes", "--level", "engineering", "--password-stdin", "build-lod", "--model-id", "x451",
        "--nomenclature", "XQV4051", "--version", "2.5", "--hex", "FW.HEX", "-o", "OUT.LOD",
        "--option-bit", "0=Second channel"},
       "7093\n", "command", 0},
      {"set-access-code", nullptr,
       {"--json", "--password-stdin", "set-access-code", "--level", "service"}, "moonfox\nsunfox\n",
       "command", 0},
      {"info", nullptr, {"--json", "info", load, "OUT.LOD", "ARCHIVE/A.LOD", "NOPE.LOD"}, {}, "info", 1},
      {"history", nullptr, {"--json", "history"}, {}, "history", 0},
      {"history refused", nullptr, {"--json", "history", "--limit", "0"}, {}, "history", 2},
      {"updates",
       [](JsonSchemaCliTest& t) { ASSERT_EQ(t.Sim({"clear-faults", t.Demo(), "MF/Slot-4"}).status, 0); },
       {"--json", "updates"}, {}, "updates", 1},
      {"updates refused", nullptr, {"--json", "updates", "--image-dir", "nowhere"}, {}, "updates", 2},
      {"update dry run", nullptr, {"--json", "--yes", "--dry-run", "update", "--all"}, {}, "update", 0},
      {"update with a module another program holds",
       [](JsonSchemaCliTest& t) { t.Fault("MF/Slot-2", {"held-by-other"}); },
       {"--json", "--yes", "update", "--all"}, {}, "update", 1},
      {"update refused", nullptr, {"--json", "update"}, {}, "update", 2},
      {"inventory with a module another program holds", nullptr, {"--json", "inventory"}, {},
       "inventory", 1},
      {"debug",
       [](JsonSchemaCliTest& t) { ASSERT_EQ(t.Sim({"clear-faults", t.Demo(), "MF/Slot-2"}).status, 0); },
       {"--json", "--level", "service", "--password-stdin", "--yes", "debug", "-m", "MF/Slot-3"},
       "sunfox\n", "command", 0},  // the code set-access-code set above
      {"inventory", nullptr, {"--json", "inventory"}, {}, "inventory", 0},
      {"inventory refused", nullptr, {"--json", "inventory", "--csv"}, {}, "inventory", 2},
      {"history of updates", nullptr, {"--json", "history"}, {}, "history", 0},
  };
  // Order matters because faults persist between cases. The held-by-other fault on MF/Slot-2 still
  // makes the next inventory return 1, and only the debug case's set-up clears it.
  for (const SchemaCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setUp) c.setUp(*this);
    // An ASSERT inside a set-up lambda returns only from the lambda, so a fatal failure is checked
    // here to stop before running against a mainframe in an unknown state.
    if (HasFatalFailure()) return;
    const CliResult r = Run(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Refused runs (status 2) are checked as well: stdout must still be a document that holds to
    // the command's schema.
    EXPECT_EQ(Violations(c.schema, r.out), "") << r.out;
  }
}

// A schema that refuses nothing would pass every document: one that breaks
// a field's type is refused.
TEST_F(JsonSchemaCliTest, TheCheckRefusesADocumentThatBreaksTheSchema) {
  const CliResult r = Run({"--json", "list"});
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json doc = nlohmann::json::parse(r.out);
  // The real output has a number here; the string "1" must be refused, and the validator's message
  // must name the path supported/0/device.
  doc["supported"][0]["device"] = "1";
  EXPECT_NE(Violations("list", doc.dump()).find("supported/0/device"), std::string::npos);
  // Parsed afresh so the second break is tested alone, without the first.
  doc = nlohmann::json::parse(r.out);
  doc["renamed"] = doc["heading"];
  // The document now lacks heading and has an unknown key. Only a non-empty answer is expected,
  // not which of the two the validator reports.
  doc.erase("heading");
  EXPECT_NE(Violations("list", doc.dump()), "");
}

}  // namespace
}  // namespace tavrel::test
