// Runs the real tavrel-cli as a child process: arguments, extra
// environment, working directory and stdin text in; exit status, stdout and
// stderr out.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tavrel::test {

struct CliResult {
  int status = -1;  // exit status; 128 + signal when a signal ended it
  std::string out;
  std::string err;
};

struct CliRun {
  std::string program;            // empty: tavrel-cli
  std::vector<std::string> args;  // after the program name
  std::vector<std::pair<std::string, std::string>> env;  // set on top of ours
  std::string directory;          // working directory; empty: ours
  std::string input;              // written to stdin, then closed
};

// The paths of the built programs.
std::string CliProgram();
std::string SimProgram();

CliResult RunCli(const CliRun& run);
// The same, sending the signal to the program once ready() turns true
// (looked at every few milliseconds while it runs).
CliResult RunCliSignalledWhen(const CliRun& run, const std::function<bool()>& ready, int signal);

// Runs with stdin, stdout and stderr on a new pseudo-terminal, as a user at
// a terminal would; each time the text of a prompt has appeared, types its
// reply and Return. Everything the terminal showed ends up in `out`.
struct TerminalReply {
  std::string prompt;
  std::string reply;
};
CliResult RunCliOnTerminal(const CliRun& run, const std::vector<TerminalReply>& replies);

}  // namespace tavrel::test
