// Every write of a module also goes to the system journal: one entry as
// it begins and one as it ends, each kind with a message id of its own, so
// that `journalctl MESSAGE_ID=...` and a lab's log forwarding see the writes
// of every user and every run, not only the user's own history file.
#pragma once

#include "history/HistoryRecord.h"
#include "platform/SystemJournal.h"

namespace tavrel {

inline constexpr char kJournalWriteStartedId[] = "2935bc14c3de44caa75870742cf18a39";
inline constexpr char kJournalWriteEndedId[] = "37dbf168f4df4512aeb198e4465cdc2e";

// The journal entry of a history record: fields TAVREL_COMMAND,
// TAVREL_POSITION, TAVREL_SERIAL, TAVREL_VERSION_BEFORE, TAVREL_FILE,
// TAVREL_FILE_SHA256, TAVREL_RESULT and the like, a readable MESSAGE and
// the kind's MESSAGE_ID. Empty for a record that is no part of a write (an
// archive, a checksum, a module left out before anything was erased).
JournalEntry JournalEntryOf(const HistoryRecord& record);

// Sends the record's entry, if it has one; a journal that is not there
// changes nothing.
void JournalHistoryRecord(const HistoryRecord& record);

}  // namespace tavrel
