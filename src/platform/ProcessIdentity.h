// What tells one run of a program from another beyond its process id, which
// the system hands out again (after a reboot, after the process ended): the
// boot it ran in and the time it started.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrel {

// /proc/sys/kernel/random/boot_id: new at every boot. Empty when unreadable.
std::string CurrentBootId();

// When the system booted (seconds since the epoch, /proc/stat's btime);
// nullopt when unreadable.
std::optional<std::int64_t> BootTime();

struct ProcessState {
  bool exists = false;   // a process with this id is there
  bool running = false;  // and it is no zombie: it can still write
  std::optional<std::uint64_t> startTicks;  // its start, clock ticks after boot
};

// The process's state from /proc/PID/stat (its third and twenty-second
// fields).
ProcessState ProcessStateOf(long pid);

// This process's start, as ProcessStateOf gives it.
std::optional<std::uint64_t> OwnStartTicks();

// Clock ticks per second, for start ticks in seconds.
long ClockTicksPerSecond();

}  // namespace tavrel
