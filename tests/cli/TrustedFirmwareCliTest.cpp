// Trusted firmware on the demo mainframe: catalogs signed by Debian's
// jcat-tool (ed25519, and PKCS#7 with certificates made by certtool), the
// policy of the system settings file, and archives kept whole. Every image
// or archive refused leaves the module's flash as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "DemoFaultPoints.h"
#include "DemoFixture.h"
#include "platform/FileDigest.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

// The one module every load in these tests writes, unless a test names another.
constexpr char kModule[] = "MF/Slot-1";  // runs the demo's XQV4051 image

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The S-record with one data byte changed and its checksum made right
// again: only a signature can tell it from the original.
std::string WithOneRecordChanged(std::string image) {
  // Starts at the header's end and steps to the twentieth "\nS3" after it. If there are fewer, at
  // becomes npos and the EXPECT below fails.
  std::size_t at = image.find("END_HEADER:");
  for (int n = 0; n < 20 && at != std::string::npos; ++n) at = image.find("\nS3", at + 1);
  EXPECT_NE(at, std::string::npos);
  // start points at the 'S' of the record, just past the newline.
  const std::size_t start = at + 1;
  const std::size_t end = image.find_first_of("\r\n", start);
  // Reads the byte written as the two hex digits at offset i.
  auto byteAt = [&](std::size_t i) { return std::stoi(image.substr(i, 2), nullptr, 16); };
  auto hex = [](int v) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", v & 0xFF);
    return std::string(text);
  };
  const std::size_t data = start + 12;  // "S3", the count and a 4-byte address
  // Flips the lowest bit of the first data byte, e.g. 23 becomes 22.
  image.replace(data, 2, hex(byteAt(data) ^ 0x01));
  int sum = 0;
  // Sums the count, address and data bytes. The loop stops before the last two digits, which hold
  // the old checksum.
  for (std::size_t i = start + 2; i + 2 < end; i += 2) sum += byteAt(i);
  // The checksum is the ones' complement of the sum's low byte: a sum of 0x1234 gives EDCB, masked
  // to CB.
  image.replace(end - 2, 2, hex(~sum));
  return image;
}

// Each test starts with its own demo. SetUp makes the lab's ed25519 key and two PKCS#7
// certificates, one valid and one expired, trusts all three from keys/, and sets the system policy
// to require. The helpers copy images, sign them into catalogs, edit files, rewrite the policy and
// run loads.
class TrustedFirmwareCliTest : public DemoFixture {
 public:  // for the cases' functions
  using DemoFixture::ConfigPath;

  // A command line of jcat-tool, certtool and the shell, run in the demo
  // folder; it must succeed.
  std::string Tool(const std::string& commandLine) const {
    // The command runs through the shell in the demo folder, with stderr merged, so a failing
    // tool's message ends up in the test output.
    const std::string line = "cd '" + Demo() + "' && " + commandLine + " 2>&1";
    std::FILE* pipe = ::popen(line.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // Reads until the end of the output; a null pipe skips the loop.
    for (std::size_t got; pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      output.append(buffer, got);
    // pclose returns a wait status decoded by WIFEXITED/WEXITSTATUS. The -1 used when popen failed
    // makes the check below fail.
    const int status = pipe ? ::pclose(pipe) : -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << commandLine << "\n" << output << "(jcat-tool and certtool: Debian's jcat and gnutls-bin)";
    return output;
  }

  // A copy of the demo's image for MF/Slot-1 as folder/name.
  std::string ImageIn(const std::string& folder, const std::string& name = "XQV4051.LOD") const {
    // Overwriting lets the same folder and name be copied more than once.
    fs::create_directories(InDemo(folder));
    fs::copy_file(InDemo("FIRMWARE/XQV4051.LOD"), InDemo(folder + "/" + name),
                  fs::copy_options::overwrite_existing);
    return folder + "/" + name;
  }

  // E.g. "signed/XQV4051.LOD" gives "signed", the folder whose firmware.jcat vouches for the
  // image.
  static std::string FolderOf(const std::string& image) { return fs::path(image).parent_path(); }

  // Signs into the image's folder's catalog with the ed25519 key of a
  // keyring folder (jcat-tool makes the key there the first time).
  void SignEd25519(const std::string& image, const std::string& keyring = "lab-keyring",
                   const std::string& basename = "--basename") const {
    // With "--basename" the catalog entry is named by the file name alone. Passing "" instead
    // names it by the path given, which the load does not find.
    Tool("jcat-tool --keyring \"$PWD/" + keyring + "\" self-sign --kind ed25519 " + basename + " " +
         FolderOf(image) + "/firmware.jcat " + image);
  }

  void SignPkcs7(const std::string& image, const std::string& name) const {
    // Uses name.pem and name.key, made by Certificate in the demo folder.
    Tool("jcat-tool sign --basename " + FolderOf(image) + "/firmware.jcat " + image + " " + name +
         ".pem " + name + ".key");
  }

  void Change(const std::string& file, const std::function<std::string(std::string)>& how) const {
    // Reads the whole file, applies how, and truncates before writing the result back.
    const std::string changed = how(ReadFile(InDemo(file)));
    std::ofstream(InDemo(file), std::ios::binary | std::ios::trunc) << changed;
  }

  void SystemPolicy(const std::string& policy) const {
    // Rewrites the whole system settings file, so each call replaces the previous policy and keeps
    // trusted_keys_dir pointing at keys/.
    std::ofstream(InDemo("system.tavrel.conf"))
        << "firmware_signatures = " << policy << "\ntrusted_keys_dir = " << InDemo("keys") << "\n";
  }

  CliResult Load(const std::string& image, std::vector<std::string> before = {}) const {
    std::vector<std::string> args = std::move(before);
    // Options in before go ahead of "--yes load", e.g. "--dry-run".
    args.insert(args.end(), {"--yes", "load", "-m", kModule, "-f", image});
    return Run(args);
  }

 protected:
  void SetUp() override {
    DemoFixture::SetUp();
    // If the base fixture skipped the test, neither the tools nor the files are needed.
    if (IsSkipped()) return;
    UseQuickAccessCodes();
    // The lab's ed25519 key, made by signing a scratch file, and its public
    // half trusted.
    Tool("echo scratch > scratch && jcat-tool --keyring \"$PWD/lab-keyring\" self-sign --kind "
         "ed25519 --basename scratch.jcat scratch");
    fs::create_directories(InDemo("keys"));
    // The key's file name in keys/, lab.ed25519, is the signer name the loads and the history
    // report.
    fs::copy_file(InDemo("lab-keyring/pki/public.ed25519"), InDemo("keys/lab.ed25519"));
    // A certificate valid now and one that expired, both trusted.
    Certificate("lab", "cn = \"Lab Release Signing\"\nexpiration_days = 365\n");
    // Both dates lie in the past, so this certificate is expired whenever the test runs.
    Certificate("old", "cn = \"Old Release Signing\"\nactivation_date = \"2020-01-01 00:00:00\"\n"
                       "expiration_date = \"2021-01-01 00:00:00\"\n");
    fs::copy_file(InDemo("lab.pem"), InDemo("keys/lab.pem"));
    fs::copy_file(InDemo("old.pem"), InDemo("keys/old.pem"));
    // Every test starts under require; the other tests switch to warn or off themselves.
    SystemPolicy("require");
  }

 private:
  void Certificate(const std::string& name, const std::string& template_) const {
    // Written under demo/ so the certtool command, run in the demo folder, finds it as name.cfg.
    // The two added lines give the key the signing uses a code-signing certificate needs.
    dir_.Write("demo/" + name + ".cfg", template_ + "signing_key\ncode_signing_key\n");
    Tool("certtool --generate-privkey --key-type ed25519 --outfile " + name + ".key && " +
         "certtool --generate-self-signed --load-privkey " + name + ".key --template " + name +
         ".cfg --outfile " + name + ".pem");
  }
};

struct LoadCase {
  const char* name;
  // Returns the path to load, relative to the demo folder.
  std::function<std::string(const TrustedFirmwareCliTest&)> image;  // made ready, then loaded
  bool loads;
  std::string said;  // on stderr: who signed it, or why it is refused
};

TEST_F(TrustedFirmwareCliTest, LoadUnderRequireTakesOnlyWhatATrustedKeySigned) {
  using T = const TrustedFirmwareCliTest&;
  const LoadCase cases[] = {
      {"signed with ed25519",
       [](T t) {
         const std::string image = t.ImageIn("signed");
         t.SignEd25519(image);
         return image;
       },
       true, "Signed by lab.ed25519 (in " + InDemo("signed/firmware.jcat") + ")."},
      {"signed with a certificate (PKCS#7)",
       [](T t) {
         const std::string image = t.ImageIn("pkcs7");
         t.SignPkcs7(image, "lab");
         return image;
       },
       true, "Signed by CN=Lab Release Signing"},
      {"one record changed, its checksum made right",
       [](T t) {
         const std::string image = t.ImageIn("changed");
         t.SignEd25519(image);
         // The catalog holds the signature of the original bytes, so the one-byte change is caught
         // only by the signature check.
         t.Change(image, WithOneRecordChanged);
         return image;
       },
       false, "the image was changed after it was signed, or a key that is not trusted signed it"},
      {"signed by a key that is not trusted",
       [](T t) {
         const std::string image = t.ImageIn("untrusted");
         t.SignEd25519(image, "other-keyring");
         return image;
       },
       false, "ed25519 signature in " + InDemo("untrusted/firmware.jcat") + " does not verify"},
      {"signed with an expired certificate",
       [](T t) {
         const std::string image = t.ImageIn("expired");
         t.SignPkcs7(image, "old");
         return image;
       },
       false, "certificate old.pem expired on 2021-01-01 00:00:00 UTC"},
      {"missing from its folder's catalog",
       [](T t) {
         const std::string image = t.ImageIn("missing");
         // The folder's catalog gets an entry for XQV4052.LOD only, so XQV4051.LOD has none.
         t.SignEd25519(t.ImageIn("missing", "XQV4052.LOD"));
         return image;
       },
       false, "no entry for XQV4051.LOD in " + InDemo("missing/firmware.jcat")},
      {"the catalog names it by its path, not its file name",
       [](T t) {
         const std::string image = t.ImageIn("pathname");
         t.SignEd25519(image, "lab-keyring", "");
         return image;
       },
       false, "no entry for XQV4051.LOD"},
      {"its entry holds the signature of another file",
       [](T t) {
         // other/XQV4051.LOD holds XQV4052's bytes. The catalog entry moved into naming/ has the
         // right name but signs other content.
         t.Tool("mkdir -p other && cp FIRMWARE/XQV4052.LOD other/XQV4051.LOD");
         t.SignEd25519("other/XQV4051.LOD");
         const std::string image = t.ImageIn("naming");
         t.Tool("mv other/firmware.jcat naming/firmware.jcat");
         return image;
       },
       false, "does not verify with any key of " + InDemo("keys")},
      {"a link to a signed image in another folder",
       [](T t) {
         t.SignEd25519(t.ImageIn("elsewhere"));
         // The signature is looked up beside the file the link points to, which is why the message
         // names elsewhere/firmware.jcat.
         t.Tool("mkdir -p linked && ln -s ../elsewhere/XQV4051.LOD linked/LINKED.LOD");
         return std::string("linked/LINKED.LOD");
       },
       true, "Signed by lab.ed25519 (in " + InDemo("elsewhere/firmware.jcat") + ")."},
      // The link's folder vouches for the link's name; only the folder of
      // the file that is written may vouch for it.
      {"a link signed in its own folder to an image signed nowhere",
       [](T t) {
         t.ImageIn("unsigned");
         t.Tool("mkdir -p linkonly && ln -s ../unsigned/XQV4051.LOD linkonly/LINKED.LOD");
         // linkonly/ gets a catalog through the link, but the target's folder unsigned/ has none,
         // so the load is refused.
         t.SignEd25519("linkonly/LINKED.LOD");
         return std::string("linkonly/LINKED.LOD");
       },
       false, "no catalog (*.jcat) in " + InDemo("unsigned")},
      // Last: the line stays in the user's file.
      {"the user's settings file says off",
       [](T t) {
         // Appended to the user's file, not the system one, so the policy stays require. Being the
         // last case, the line affects no other.
         std::ofstream(t.ConfigPath(), std::ios::app) << "firmware_signatures = off\n";
         return t.ImageIn("user");
       },
       false, "firmware_signatures is taken from system.tavrel.conf only; the value given here is "
              "ignored"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string image = c.image(*this);
    // A set-up that failed fatally leaves nothing meaningful to load.
    if (HasFatalFailure()) return;
    // A snapshot of the flash before the load proves a refused load left it unchanged.
    const std::string before = Flash(kModule);
    const CliResult r = Load(image);
    EXPECT_TRUE(Has(r.err, c.said)) << r.err;
    if (c.loads) {
      EXPECT_EQ(r.status, 0) << r.err;
      // A signed load prints only the completion line on stdout; the signer appears on stderr.
      EXPECT_EQ(r.out, "Load of firmware complete.\n");
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Has(r.err, "require a trusted signature: the load will be refused.")) << r.err;
    EXPECT_TRUE(Has(r.err, "Tavrel - Error [210]: The firmware image has no valid signature from a "
                           "trusted key.")) << r.err;
    EXPECT_TRUE(Has(r.err, "Image: " + image + "\nCatalog: ")) << r.err;
    EXPECT_TRUE(Has(r.out, std::string(kModule) + ": " + image + " refused, ")) << r.out;
    EXPECT_EQ(Flash(kModule), before);
  }

  // The history says who signed each image written.
  const CliResult history = Run({"--json", "history", "-m", kModule});
  ASSERT_EQ(history.status, 0) << history.err;
  std::map<std::string, nlohmann::json> signers;
  const nlohmann::json records = nlohmann::json::parse(history.out)["records"];
  // Only completed writes count. A later record for the same path replaces an earlier one.
  for (const auto& record : records)
    if (record["result"] == "complete") signers[record["file"]["path"]] = record["signed_by"];
  EXPECT_EQ(signers[InDemo("signed/XQV4051.LOD")], "lab.ed25519");
  EXPECT_EQ(signers[InDemo("linked/LINKED.LOD")], "lab.ed25519");
  // get<std::string> throws on a value that is not a string, so the type is asserted first.
  ASSERT_TRUE(signers[InDemo("pkcs7/XQV4051.LOD")].is_string());
  EXPECT_TRUE(Has(signers[InDemo("pkcs7/XQV4051.LOD")].get<std::string>(), "CN=Lab Release Signing"));
}

TEST_F(TrustedFirmwareCliTest, WarnLoadsAfterSayingWhyAndADryRunRefusesAsTheLoad) {
  const std::string image = ImageIn("plain");
  const std::string before = Flash(kModule);
  // A dry run checks the signature like a real load, so under require it also ends with status 1.
  CliResult r = Load(image, {"--dry-run"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "[210]")) << r.err;
  EXPECT_TRUE(Has(r.err, "Reason: no catalog (*.jcat) in " + InDemo("plain"))) << r.err;
  EXPECT_EQ(Flash(kModule), before);

  // Under warn the same unsigned image loads, with warning 211 on stderr.
  SystemPolicy("warn");
  r = Load(image);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "Not signed: no catalog (*.jcat) in " + InDemo("plain") + ".")) << r.err;
  EXPECT_TRUE(Has(r.err, "Tavrel - Warning [211]: The firmware image has no valid signature from "
                         "a trusted key.")) << r.err;
  EXPECT_NE(Flash(kModule), before);

  // Off: the question and the run as they always were.
  SystemPolicy("off");
  r = Load(image);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "load the selected software into the instrument.\n\nFile: ")) << r.err;
  EXPECT_TRUE(Has(r.err, " once loaded. Yes")) << r.err;
  EXPECT_FALSE(Has(r.err, "Signed by")) << r.err;
  EXPECT_FALSE(Has(r.err, "Not signed")) << r.err;
}

TEST_F(TrustedFirmwareCliTest, UpdatesSaysWhichImageWouldBeRefusedAndUpdateLeavesItsModule) {
  // This makes FIRMWARE/firmware.jcat with an entry for XQV4052.LOD only. MF/Slot-1's image then
  // has no entry, rather than no catalog.
  SignEd25519("FIRMWARE/XQV4052.LOD");  // MF/Slot-2's image; MF/Slot-1's is not signed
  CliResult r = Run({"--json", "updates"});
  // Status 1 because one module has no image it may load.
  ASSERT_EQ(r.status, 1) << r.err;
  std::map<std::string, nlohmann::json> rows;
  const nlohmann::json planned = nlohmann::json::parse(r.out)["modules"];
  for (const auto& row : planned) rows[row["position"]] = row;
  EXPECT_EQ(rows[kModule]["action"], "no-image");
  EXPECT_EQ(rows[kModule]["code"], 210);
  EXPECT_TRUE(Has(rows[kModule]["reason"].get<std::string>(),
                  "FIRMWARE/XQV4051.LOD would be refused, not signed: no entry for XQV4051.LOD in "))
      << rows[kModule].dump();
  EXPECT_EQ(rows["MF/Slot-2"]["action"], "update");
  r = Run({"updates"});
  // The text form indents the reason by four blanks and gives the absolute path.
  EXPECT_TRUE(Has(r.out, "\n    " + InDemo("FIRMWARE/XQV4051.LOD") + " would be refused, not signed")) << r.out;

  const std::string before = Flash(kModule);
  // Both modules are asked for: MF/Slot-1's image is refused while MF/Slot-2 is written, so the
  // run ends with status 1.
  r = Run({"--json", "--yes", "update", "-m", kModule, "-m", "MF/Slot-2"});
  EXPECT_EQ(r.status, 1) << r.err;
  rows.clear();
  const nlohmann::json done = nlohmann::json::parse(r.out)["modules"];
  for (const auto& row : done) rows[row["position"]] = row;
  EXPECT_EQ(rows[kModule]["result"], "failed");
  EXPECT_EQ(rows["MF/Slot-2"]["result"], "complete") << rows["MF/Slot-2"].dump();
  EXPECT_EQ(Flash(kModule), before);
}

TEST_F(TrustedFirmwareCliTest, ArchivesKeepTheirDigestAndAChangedOneIsRefused) {
  // Under off, images load without a signature check, leaving only the archive catalog to test.
  SystemPolicy("off");
  const char* module = "MF/Slot-2";
  // The image a load keeps until its write completed is recorded; the
  // entry goes with it (the last one with the catalog).
  ASSERT_EQ(Run({"--yes", "load", "-m", module, "-f", "FIRMWARE/XQV4052.LOD"}).status, 0);
  // A load that completes keeps no archive, so no catalog is made.
  EXPECT_FALSE(fs::exists(InDemo("ARCHIVE/archive.jcat")));
  Fault(kModule, {"lose-byte", kLostByte});
  // The failed verify leaves the kept image in ARCHIVE. Its name begins with B001234- and its
  // entry is added to archive.jcat.
  EXPECT_EQ(Run({"--yes", "load", "--verify", "-m", kModule, "-f", "FIRMWARE/XQV4051.LOD"}).status, 1);
  const std::vector<std::string> names = ArchiveFolder();
  const auto kept = std::find_if(names.begin(), names.end(),
                                 [](const std::string& n) { return n.rfind("B001234-", 0) == 0; });
  ASSERT_NE(kept, names.end());
  // Each digest is compared with what jcat-tool lists for the catalog entry.
  const auto keptDigest = DigestFile(InDemo("ARCHIVE/" + *kept));
  ASSERT_TRUE(keptDigest);
  std::string listed = Tool("jcat-tool info ARCHIVE/archive.jcat");
  EXPECT_TRUE(Has(listed, *kept)) << listed;
  EXPECT_TRUE(Has(listed, keptDigest->sha256)) << listed;

  ASSERT_EQ(Run({"archive", "-m", module, "-f", "ARCHIVE/A.LOD"}).status, 0);
  const auto written = DigestFile(InDemo("ARCHIVE/A.LOD"));
  ASSERT_TRUE(written);
  listed = Tool("jcat-tool info ARCHIVE/archive.jcat");
  EXPECT_TRUE(Has(listed, "A.LOD")) << listed;
  EXPECT_TRUE(Has(listed, written->sha256)) << listed;
  CliResult r = Run({"restore", "-m", module, "-f", "ARCHIVE/A.LOD"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Restore of firmware complete.\n");

  // An edit after it was written (a digit of its time): refused, and
  // --yes confirms nothing.
  Change("ARCHIVE/A.LOD", [](std::string text) {
    // Finds the CR that ends the CREATE_TIME line and takes the character before it. A '0' becomes
    // '1' and anything else becomes '0', so the file always changes.
    const std::size_t last = text.find('\r', text.find("CREATE_TIME:")) - 1;
    text[last] = text[last] == '0' ? '1' : '0';
    return text;
  });
  const auto changed = DigestFile(InDemo("ARCHIVE/A.LOD"));
  const std::string before = Flash(module);
  // --yes does not accept a changed archive: the run ends with status 1 and the flash stays
  // unchanged.
  r = Run({"--yes", "restore", "-m", module, "-f", "ARCHIVE/A.LOD"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "[212]: The archive file is not as Tavrel wrote it")) << r.err;
  EXPECT_TRUE(Has(r.err, "SHA-256 recorded: " + written->sha256 + "\nSHA-256 now: " + changed->sha256))
      << r.err;
  EXPECT_EQ(Flash(module), before);

  r = Run({"restore", "--accept-changed-archive", "-m", module, "-f", "ARCHIVE/A.LOD"});
  // Without the service level the option itself is refused, with usage status 2.
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Has(r.err, "--accept-changed-archive needs --level service")) << r.err;
  // "moonfox" on stdin is the service code, and with it the changed archive is restored.
  r = Run({"--level", "service", "--password-stdin", "restore", "--accept-changed-archive", "-m",
           module, "-f", "ARCHIVE/A.LOD"},
          "moonfox\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.err, "restored as confirmed at the service level")) << r.err;

  // An archive without an entry: as before under off, refused under require.
  Tool("mkdir -p ELSEWHERE && cp ARCHIVE/A.LOD ELSEWHERE/B.LOD");
  // ELSEWHERE has no catalog at all. Under off the restore still goes ahead.
  EXPECT_EQ(Run({"restore", "-m", module, "-f", "ELSEWHERE/B.LOD"}).status, 0);
  SystemPolicy("require");
  const std::string restored = Flash(module);
  // Under require the same restore is refused with code 213, and the flash stays as it was.
  r = Run({"restore", "-m", module, "-f", "ELSEWHERE/B.LOD"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(Has(r.err, "[213]")) << r.err;
  EXPECT_TRUE(Has(r.err, "Reason: there is no " + InDemo("ELSEWHERE/archive.jcat"))) << r.err;
  EXPECT_EQ(Flash(module), restored);
}

TEST_F(TrustedFirmwareCliTest, BuildLodSignsItsImageAndInfoNamesTheSigner) {
  // The body of the demo's image as a .HEX file.
  std::istringstream lines(ReadFile(InDemo("FIRMWARE/XQV4051.LOD")));
  std::ofstream hex(InDemo("FW.HEX"), std::ios::binary);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("S3", 0) == 0 || line.rfind("S7", 0) == 0) hex << line << '\n';
  }
  // Closing flushes FW.HEX before build-lod reads it.
  hex.close();
  fs::create_directories(InDemo("BUILT"));
  auto build = [this](std::vector<std::string> extra) {
    std::vector<std::string> args = {"--level", "engineering", "--password-stdin", "build-lod",
                                     "--model-id", "1105", "--nomenclature", "XQV4051",
                                     "--version", "2.4", "--hex", "FW.HEX", "-o", "BUILT/NEW.LOD"};
    args.insert(args.end(), extra.begin(), extra.end());
    // "7093" is the engineering code, read from stdin because of --password-stdin.
    return Run(args, "7093\n");
  };
  // Signs with the secret half of the lab key made in SetUp. The entry goes into the output
  // folder's catalog, BUILT/firmware.jcat.
  CliResult r = build({"--sign", "lab-keyring/pki/secret.ed25519"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Build of LOD file complete.\n\nFile written: BUILT/NEW.LOD\nSigned with "
                   "lab-keyring/pki/secret.ed25519 into " + InDemo("BUILT/firmware.jcat") + "\n");

  r = Run({"info", "BUILT/NEW.LOD", "FIRMWARE/XQV4051.LOD"});
  EXPECT_TRUE(Has(r.out, "  signature: signed by lab.ed25519 (in " + InDemo("BUILT/firmware.jcat") + ")\n"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "  signature: not signed: no catalog (*.jcat) in " + InDemo("FIRMWARE") + "\n"))
      << r.out;
  r = Run({"--json", "info", "BUILT/NEW.LOD"});
  const nlohmann::json signature = nlohmann::json::parse(r.out)["files"][0]["signature"];
  EXPECT_EQ(signature["state"], "signed");
  EXPECT_EQ(signature["signer"], "lab.ed25519");
  // Signed by a trusted key, the built image loads under require.
  EXPECT_EQ(Load("BUILT/NEW.LOD").status, 0);

  // A key that is none: the image is written, the build is not complete.
  r = build({"--yes", "--sign", "FW.HEX"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "[215]: The .LOD file was written, but it could not be signed.")) << r.err;
  // A key path that does not exist ends with status 2, not with the 215 failure above.
  EXPECT_EQ(build({"--sign", "NOPE"}).status, 2);
}

}  // namespace
}  // namespace tavrel::test
