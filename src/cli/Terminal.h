// The controlling terminal, where there is one: questions, hidden entry of
// access codes and progress bars only happen there.
#pragma once

#include <optional>
#include <string>

namespace tavrel::cli {

class SecretText;

// Standard input and standard error are both a terminal: someone can be
// asked.
bool CanAskUser();
// Standard error is a terminal: progress can be drawn.
bool StderrIsTerminal();

// Prompts on stderr and reads one line from the terminal on stdin without
// echoing it. False at end of input. Echo comes back on every way out, also
// when the user interrupts with Ctrl-C.
bool ReadHiddenLine(const std::string& prompt, SecretText& line);

// Prompts on stderr and reads one line from stdin (echoed).
std::optional<std::string> ReadAnswerLine(const std::string& prompt);

// One line of stdin without its line end (LF or CR LF) into line; false at
// end of input with nothing read.
bool ReadStdinLine(std::string& line);

}  // namespace tavrel::cli
