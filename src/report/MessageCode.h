// The codes of the messages that the error and warning dialogs show: each is
// the string-table identifier of its text and the number the dialog shows.
#pragma once

namespace tavrel {

// One line per code: its name and its string-table identifier.
#define TAVREL_MESSAGE_CODES(X)        \
  X(kErrDatRead, 129)                  \
  X(kErrOutOfMemory, 130)              \
  X(kErrDatOpen, 131)                  \
  X(kErrDatSyntax, 132)                \
  X(kErrWriteLod, 135)                 \
  X(kWarnNoInstruments, 137)           \
  X(kErrTooManyInstruments, 138)       \
  X(kErrFindInstruments, 139)          \
  X(kErrWordSerialInput, 141)          \
  X(kErrWordSerialOutput, 142)         \
  X(kErrWordSerialTimeout, 143)        \
  X(kErrOpenInstrument, 144)           \
  X(kErrGetAttribute, 145)             \
  X(kErrFilterMissing, 147)            \
  X(kErrWriteFailed, 148)              \
  X(kErrReadFailed, 149)               \
  X(kErrSetAttribute, 150)             \
  X(kErrOpenFile, 151)                 \
  X(kErrWriteArchive, 152)             \
  X(kErrNoMatch, 153)                  \
  X(kErrNotDecimal, 154)               \
  X(kErrValueTooLarge, 155)            \
  X(kErrNotHex, 156)                   \
  X(kErrVersionMalformed, 157)         \
  X(kErrVersionTooLarge, 158)          \
  X(kErrBadRecords, 159)               \
  X(kErrSendCommand, 160)              \
  X(kErrEventQuery, 161)               \
  X(kErrReadFile, 163)                 \
  X(kErrSerialFirstNotAlpha, 164)      \
  X(kErrSerialDigitsTooLarge, 165)     \
  X(kErrSerialInvalid, 166)            \
  X(kErrBurnFailed, 168)               \
  X(kErrHexMissing, 169)               \
  X(kErrWriteFile, 170)                \
  X(kErrInternal, 171)                 \
  X(kErrInternalStandardLevel, 172)    \
  X(kErrMenuNotLoaded, 173)            \
  X(kErrBitmapNotLoaded, 174)          \
  X(kErrOutOfResources, 175)           \
  X(kErrNoSerialNumber, 176)           \
  X(kMsgInstrumentStatus, 177)         \
  X(kErrTempFile, 178)                 \
  X(kErrWrongFile, 180)                \
  X(kErrInstrumentLocked, 181)         \
  X(kErrHeaderSyntax, 184)             \
  X(kErrDamagedBody, 185)              \
  X(kErrHeaderLineTooLong, 186)        \
  X(kErrNotRegularFile, 187)           \
  X(kErrNotAtImageBase, 188)           \
  X(kErrOutputIsInput, 189)            \
  X(kErrHeaderControlCharacter, 190)   \
  X(kErrHeaderValueEmpty, 191)         \
  X(kErrModelIdZero, 192)              \
  X(kErrIncompleteImage, 196)          \
  X(kErrArchiveInterrupted, 197)       \
  X(kErrBurnInterrupted, 198)          \
  X(kErrSerialUnreadable, 199)         \
  X(kErrFileInUse, 200)                \
  X(kErrImageNotTrusted, 210)          \
  X(kWarnImageNotTrusted, 211)         \
  X(kErrArchiveChanged, 212)           \
  X(kErrArchiveUnrecorded, 213)        \
  X(kWarnDigestNotRecorded, 214)       \
  X(kErrBuildNotSigned, 215)

// Unscoped so that a code passes where a string-table identifier is taken.
enum MessageCode : unsigned {
// Each X(name, id) line becomes "name = id,", so an enumerator's value is its string-table
// identifier: X(kErrDatOpen, 131) gives kErrDatOpen = 131, and LoadString(131) returns that
// message. Each identifier needs an entry in the string table, or the dialog's message comes out
// empty.
#define TAVREL_MESSAGE_CODE_ENUMERATOR(name, id) name = id,
  // The same list is expanded here and again for kAllMessageCodes, so the two always hold the same
  // codes in the same order; adding a code takes one X line. Where a code lands in the help groups
  // follows from its number alone: kErrDatRead (129) gives topic 2000 and kErrWriteFile (170)
  // gives 2050.
  TAVREL_MESSAGE_CODES(TAVREL_MESSAGE_CODE_ENUMERATOR)
#undef TAVREL_MESSAGE_CODE_ENUMERATOR
};

// Every code, for whoever must go through them all.
inline constexpr MessageCode kAllMessageCodes[] = {
#define TAVREL_MESSAGE_CODE_ELEMENT(name, id) name,
    TAVREL_MESSAGE_CODES(TAVREL_MESSAGE_CODE_ELEMENT)
#undef TAVREL_MESSAGE_CODE_ELEMENT
};

}  // namespace tavrel
