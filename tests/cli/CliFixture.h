// A private world for runs of tavrel-cli: its own folder as working
// directory, settings file, marker folder and history, so that runs never
// meet each other or a Tavrel that the developer runs.
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "CliProcess.h"
#include "TempDir.h"

namespace tavrel::test {

class CliFixture : public ::testing::Test {
 protected:
  CliFixture() : workDir_(dir_.Path()), configPath_(dir_ / "tavrel.conf") {
    ::mkdir(RunDir().c_str(), 0700);
  }

  std::string RunDir() const { return dir_ / "run"; }
  // The history file goes to StateDir()/tavrel/history.jsonl.
  std::string StateDir() const { return dir_ / "state"; }
  const std::string& ConfigPath() const { return configPath_; }

  std::vector<std::pair<std::string, std::string>> Environment() const {
    auto env = extraEnv_;
    env.emplace_back("XDG_RUNTIME_DIR", RunDir());
    env.emplace_back("XDG_STATE_HOME", StateDir());
    env.emplace_back("TAVREL_CONFIG", configPath_);
    return env;
  }

  CliRun RunOf(std::vector<std::string> args, std::string input = {}) const {
    CliRun run;
    run.args = std::move(args);
    run.input = std::move(input);
    run.directory = workDir_;
    run.env = Environment();
    return run;
  }

  CliResult Run(std::vector<std::string> args, std::string input = {}) const {
    return RunCli(RunOf(std::move(args), std::move(input)));
  }

  // Adds the shipped access codes, hashed in one iteration, to the settings
  // file, so that checking them costs nothing.
  void UseQuickAccessCodes() const {
    std::ofstream out(configPath_, std::ios::app);
    out << "access_code_service = " << QuickHash("moonfox") << "\n"
        << "access_code_manufacturing = " << QuickHash("8231") << "\n"
        << "access_code_engineering = " << QuickHash("7093") << "\n";
  }

  static std::string QuickHash(const std::string& code) {
    static const char* const digits = "0123456789abcdef";
    const unsigned char salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char hash[32];
    PKCS5_PBKDF2_HMAC(code.data(), static_cast<int>(code.size()), salt, sizeof salt, 1,
                      EVP_sha256(), sizeof hash, hash);
    auto hex = [](const unsigned char* bytes, std::size_t n) {
      std::string text;
      for (std::size_t i = 0; i < n; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
      }
      return text;
    };
    return "pbkdf2-sha256$1$" + hex(salt, sizeof salt) + "$" + hex(hash, sizeof hash);
  }

  TempDir dir_;
  std::string workDir_;
  std::string configPath_;
  std::vector<std::pair<std::string, std::string>> extraEnv_;
};

}  // namespace tavrel::test
