// Every command under every fault the simulated module can show, at every
// step of the command: the counted writes, reads and register accesses it
// makes (counted on a clean run of it), and the faults that are not
// counted. Each case runs tavrel-cli on its own fresh demo mainframe and
// must end with the expected message codes and exit status, the module's
// flash as it was or as sent (or restorable from the archive taken
// before), no partial archive and an empty temporary folder.
#include "StepMatrix.h"

namespace tavrel::test {
namespace {

// The expectation of one case: "STATUS" or "STATUS:CODE CODE..." (the
// message codes in the order they are first shown), then what became of the
// module when it is neither as it was nor as sent: "(restored)" when the
// archive taken before (or the image the failed write kept and named)
// brought it back, "(not restored: ...)" with how that
// restore ended. "(archive header: LINE)": the archive is whole, but its
// header has LINE where a clean run's has another.
//
// Counted faults: "command fault" -> one expectation per step, from the
// first access of the kind to the last the command makes on a clean run.
// The steps of the scan come first (and again after a load); see the
// simulator's count-accesses. A read of the archive that times out has
// waited one slice of the archive's time-out: the read waits on.
const std::map<std::string, Strings> kSteps = {
    {"load fail-write",
     {"0", "2:148", "0", "0:148 160", "1:148 160", "1:148 161 (restored)", "1:148 (restored)",
      "1:148 168 (restored)", "1:148 168 (restored)", "1:148 168 (restored)", "1:148 161", "0:148 160", "0",
      "0:148", "0", "0:148 160"}},
    {"archive fail-write",
     {"0", "2:148", "0", "0:148 160", "0:148 160", "1:148"}},
    {"restore fail-write",
     {"0", "2:148", "0", "0:148 160", "1:148 160", "1:148 161 (restored)", "1:148 (restored)",
      "1:148 168 (restored)", "1:148 168 (restored)", "1:148 168 (restored)", "1:148 161", "0:148 160", "0",
      "0:148", "0", "0:148 160"}},
    {"archive-load fail-write",
     {"0", "2:148", "0", "0:148 160", "0:148 160", "1:148", "1:148 160",
      "1:148 161 (restored)", "1:148 (restored)", "1:148 168 (restored)", "1:148 168 (restored)",
      "1:148 168 (restored)", "1:148 161", "0:148 160", "0", "0:148", "0", "0:148 160"}},
    {"checksum fail-write",
     {"0", "2:148", "0", "0:148 160", "1:148 160"}},
    {"set-serial fail-write",
     {"0", "2:148", "0", "0:148 160", "1:148 160", "1:148", "1:148 160", "1:148 161 (restored)",
      "1:148 (restored)", "1:148 168 (restored)", "1:148 168 (restored)",
      "1:148 168 (restored)", "1:148 161", "0:148 160", "0", "0:148", "0", "0:148 160"}},
    {"load fail-write --timeout",
     {"0", "2:148", "0", "0:148 160", "1:148 160", "1:148 161 (restored)", "1:148 (restored)",
      "1:148 168 (restored)", "1:148 168 (restored)", "1:148 168 (restored)", "1:148 161", "0:148 160", "0",
      "0:148", "0", "0:148 160"}},
    {"archive fail-write --timeout",
     {"0", "2:148", "0", "0:148 160", "0:148 160", "1:148"}},
    {"restore fail-write --timeout",
     {"0", "2:148", "0", "0:148 160", "1:148 160", "1:148 161 (restored)", "1:148 (restored)",
      "1:148 168 (restored)", "1:148 168 (restored)", "1:148 168 (restored)", "1:148 161", "0:148 160", "0",
      "0:148", "0", "0:148 160"}},
    {"archive-load fail-write --timeout",
     {"0", "2:148", "0", "0:148 160", "0:148 160", "1:148", "1:148 160",
      "1:148 161 (restored)", "1:148 (restored)", "1:148 168 (restored)", "1:148 168 (restored)",
      "1:148 168 (restored)", "1:148 161", "0:148 160", "0", "0:148", "0", "0:148 160"}},
    {"checksum fail-write --timeout",
     {"0", "2:148", "0", "0:148 160", "1:148 160"}},
    {"set-serial fail-write --timeout",
     {"0", "2:148", "0", "0:148 160", "1:148 160", "1:148", "1:148 160", "1:148 161 (restored)",
      "1:148 (restored)", "1:148 168 (restored)", "1:148 168 (restored)",
      "1:148 168 (restored)", "1:148 161", "0:148 160", "0", "0:148", "0", "0:148 160"}},
    {"load fail-read",
     {"2:149", "0:149", "1:161 (restored)", "1:161", "0:149", "0:149", "0:149"}},
    {"archive fail-read",
     {"2:149", "0:149", "0:149", "1:149", "1:149", "1:149"}},
    {"restore fail-read",
     {"2:149", "0:149", "1:161 (restored)", "1:161", "0:149", "0:149", "0:149"}},
    {"archive-load fail-read",
     {"2:149", "0:149", "0:149", "1:149", "1:149", "1:149",
      "1:161 (restored)", "1:161", "0:149", "0:149", "0:149"}},
    {"checksum fail-read",
     {"2:149", "0:149", "1:149"}},
    {"set-serial fail-read",
     {"2:149", "0:149", "1:149", "1:149", "1:149", "1:149", "1:161 (restored)", "1:161", "0:149", "0:149",
      "0:149"}},
    {"load fail-read --timeout",
     {"2", "0:149", "1:161 (restored)", "1:161", "0:149", "0", "0:149"}},
    {"archive fail-read --timeout",
     {"2", "0:149", "0:149", "0", "0", "0"}},
    {"restore fail-read --timeout",
     {"2", "0:149", "1:161 (restored)", "1:161", "0:149", "0", "0:149"}},
    {"archive-load fail-read --timeout",
     {"2", "0:149", "0:149", "0", "0", "0",
      "1:161 (restored)", "1:161", "0:149", "0", "0:149"}},
    {"checksum fail-read --timeout",
     {"2", "0:149", "1:149"}},
    {"set-serial fail-read --timeout",
     {"2", "0:149", "1:149", "0", "0", "0", "1:161 (restored)", "1:161", "0:149", "0", "0:149"}},
    {"load fail-register",
     {"1:141 199", "1:142 199", "1:141 199", "1:141 199", "1:141 199", "1:141 199", "1:142 199",
      "1:141 199", "1:141 199", "1:141 199", "0:141", "0:142", "0:141", "0:141", "0:141", "0:141",
      "0:142", "0:141", "0:141", "0:141"}},
    {"archive fail-register",
     {"1:141 176", "1:142 176", "1:141 176", "1:141 176", "1:141 176", "1:141 176", "1:142 176",
      "1:141 176", "1:141 176", "1:141 176"}},
    {"restore fail-register",
     {"1:141 153", "1:142 153", "1:141 153", "1:141 153", "1:141 153", "1:141 153", "1:142 153",
      "1:141 153", "1:141 153", "1:141 153", "0:141", "0:142", "0:141", "0:141", "0:141", "0:141",
      "0:142", "0:141", "0:141", "0:141"}},
    {"archive-load fail-register",
     {"1:141 199", "1:142 199", "1:141 199", "1:141 199", "1:141 199", "1:141 199", "1:142 199",
      "1:141 199", "1:141 199", "1:141 199", "0:141", "0:142", "0:141", "0:141", "0:141", "0:141",
      "0:142", "0:141", "0:141", "0:141"}},
    {"checksum fail-register",
     {"0:141", "0:142", "0:141", "0:141", "0:141", "0:141", "0:142", "0:141", "0:141", "0:141"}},
    {"set-serial fail-register",
     {"1:141 176", "1:142 176", "1:141 176", "1:141 176", "1:141 176", "1:141 176", "1:142 176",
      "1:141 176", "1:141 176", "1:141 176", "0:141", "0:142", "0:141", "0:141", "0:141", "0:141",
      "0:142", "0:141", "0:141", "0:141"}},
};

// Faults that are not counted -> the expectation for each command, in the
// order of kCommands.
const std::vector<std::pair<Strings, Strings>> kOthers = {
    {{"no-write-ready"},
     {"1:143 199", "1:143 176", "1:143 153", "1:143 199", "0:143", "1:143 176"}},
    {{"err-stuck-clear"},
     {"1:199", "1:176", "1:153", "1:199", "0", "1:176"}},
    {{"no-id-reply"},
     {"2", "2", "2", "2", "2", "2"}},
    {{"erase-event", "Erase failed"},
     {"1:177", "0", "1:177", "1:177", "0", "1:177"}},
    {{"burn-event", "Burn failed"},
     {"1:177", "0", "1:177", "1:177", "0", "1:177"}},
    {{"archive-stall", "1"},
     {"0", "1:149", "0", "1:149", "0", "1:149"}},
    {{"archive-stall", "1000"},
     {"0", "1:149", "0", "1:149", "0", "1:149"}},
    {{"archive-stall", "50000"},
     {"0", "1:149", "0", "1:149", "0", "1:149"}},
    {{"held-by-other"},
     {"2:181", "2:181", "2:181", "2:181", "2:181", "2:181"}},
    {{"reply", "ID?"},
     {"2", "2", "2", "2", "2", "2"}},
    {{"reply", "ID?", "XQV4051 DIGITIZER 2.4"},
     {"2", "2", "2", "2", "2", "2"}},
    {{"reply", "CHKS?"},
     {"0", "0", "0", "0", "1", "0"}},
    {{"reply", "CHKS?", "Bad,0000"},
     {"1", "1", "1", "1", "1", "1"}},
    {{"reply", "CHKS?", "Good,", "--length", "3000"},
     {"0:149", "0:149", "0:149", "0:149", "1:149", "0:149"}},
    {{"reply", "EVMSG?", "Burn error 7"},
     {"1:177 (restored)", "0", "1:177 (restored)", "1:177 (restored)", "0", "1:177 (restored)"}},
    {{"reply", "EVMSG?", "E", "--length", "5000"},
     {"1:177 (restored)", "0", "1:177 (restored)", "1:177 (restored)", "0", "1:177 (restored)"}},
    {{"reply", "ARCH? base,len"},
     {"0:172", "1:172", "0:172", "1:172", "0:172",
      "1:172"}},
    {{"reply", "ARCH? base,len", "S3", "--length", "5000"},
     {"0:149", "1:149", "0:149", "1:149", "0:149",
      "1:149"}},
    {{"fail-set-attribute", "VI_ATTR_TMO_VALUE"},
     {"2:150", "2:150", "2:150", "2:150", "2:150", "2:150"}},
    {{"fail-set-attribute", "VI_ATTR_SEND_END_EN"},
     {"2:150", "2:150", "2:150", "2:150", "2:150", "2:150"}},
    {{"fail-set-attribute", "VI_ATTR_TERMCHAR"},
     {"0", "0", "0", "0", "0", "0"}},
    {{"fail-set-attribute", "VI_ATTR_TERMCHAR_EN"},
     {"0", "0", "0", "0", "0", "0"}},
    {{"fail-set-attribute", "VI_ATTR_SUPPRESS_END_EN"},
     {"0", "0", "0", "0", "0", "0"}},
    {{"write-ready-delay", "50"},
     {"0", "0", "0", "0", "0", "0"}},
};

class CountedFaults : public StepMatrix, public ::testing::WithParamInterface<const char*> {};

// One test per kind of counted fault, so that CTest can run them side by side.
TEST_P(CountedFaults, EveryStepOfEveryCommand) {
  const std::string kind = GetParam();
  const bool timeout = kind.find("--timeout") != std::string::npos;
  const std::string fault = kind.substr(0, kind.find(' '));
  const char* counted = fault == "fail-write" ? "writes" : fault == "fail-read" ? "reads" : "registers";
  std::vector<Case> cases;
  for (const Command& c : kCommands) {
    ASSERT_TRUE(ref_->count.count(c.name)) << "no clean run of " << c.name;
    const std::string label = std::string(c.name) + " " + kind;
    const auto table = kSteps.find(label);
    const int steps = ref_->count[c.name][counted];
    ASSERT_GT(steps, 0) << label;
    if (table != kSteps.end()) {
      EXPECT_EQ(table->second.size(), static_cast<std::size_t>(steps)) << label << ": the table and the steps disagree";
    }
    for (int n = 1; n <= steps; ++n) {
      Strings args{fault, std::to_string(n)};
      if (timeout) args.push_back("--timeout");
      const bool known = table != kSteps.end() && static_cast<std::size_t>(n) <= table->second.size();
      cases.push_back({&c, args, label + " " + std::to_string(n), known ? table->second[n - 1] : ""});
    }
  }
  RunCases(cases);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CountedFaults,
                         ::testing::Values("fail-write", "fail-write --timeout", "fail-read",
                                           "fail-read --timeout", "fail-register"),
                         [](const auto& param) {
                           std::string name = param.param;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_F(StepMatrix, FaultsThatAreNotCounted) {
  std::vector<Case> cases;
  for (std::size_t i = 0; i < std::size(kCommands); ++i) {
    for (const auto& [fault, expected] : kOthers) {
      ASSERT_EQ(expected.size(), std::size(kCommands)) << Join(fault);
      cases.push_back({&kCommands[i], fault, std::string(kCommands[i].name) + " | " + Join(fault), expected[i]});
    }
  }
  RunCases(cases);
}

}  // namespace
}  // namespace tavrel::test
