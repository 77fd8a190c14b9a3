// The subcommands of tavrel-cli. Each returns the exit status and adds what
// it did to the --json report.
#pragma once

#include <nlohmann/json.hpp>

#include "cli/CliOptions.h"

namespace tavrel::cli {

class ConsolePort;

int RunList(const CliOptions& options, ConsolePort& port, nlohmann::json& report);
// load, archive, restore, archive-load, checksum and set-serial.
int RunFirmwareCommand(const CliOptions& options, ConsolePort& port, nlohmann::json& report);
int RunBuildLod(const CliOptions& options, ConsolePort& port, nlohmann::json& report);
int RunSetAccessCode(const CliOptions& options, ConsolePort& port, nlohmann::json& report);
// Needs no VXI system and no access code; of the settings only the
// trusted-keys folder.
int RunInfo(const CliOptions& options, ConsolePort& port, nlohmann::json& report);
// Reads only the settings and the history file.
int RunHistory(const CliOptions& options, ConsolePort& port, nlohmann::json& report);
// What update would do to each module, and doing it.
int RunUpdates(const CliOptions& options, ConsolePort& port, nlohmann::json& report);
int RunUpdate(const CliOptions& options, ConsolePort& port, nlohmann::json& report);
// Switches modules into their debugger (service level and up).
int RunDebug(const CliOptions& options, ConsolePort& port, nlohmann::json& report);
// What every module is: a report, nothing written.
int RunInventory(const CliOptions& options, ConsolePort& port, nlohmann::json& report);

}  // namespace tavrel::cli
