// Structured entries for the system journal (journalctl, and whatever a lab
// forwards from it). Where no journal runs an entry is simply not kept:
// sending never fails a command and never shows anything.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tavrel {

// FIELD=value pairs; names are upper-case letters, digits and "_", not
// starting with "_". Values may hold any bytes.
using JournalEntry = std::vector<std::pair<std::string, std::string>>;

// Where entries go; false when it met an error.
using JournalSink = std::function<bool(const JournalEntry&)>;

// Sends the entry to the sink in force: the system journal unless a test
// put another in its place. False when sending met an error; nobody needs
// to act on that.
bool SendJournalEntry(const JournalEntry& entry);

// Puts sink in place of the system journal (an empty one: the system
// journal again) and gives back the one before. Meant for tests, before
// any command runs; the sink is called on the thread that runs commands.
JournalSink SetJournalSink(JournalSink sink);

// The system journal itself, through libsystemd. Where no journal runs,
// libsystemd drops the entry quietly and this is true too.
bool SendToSystemJournal(const JournalEntry& entry);

}  // namespace tavrel
