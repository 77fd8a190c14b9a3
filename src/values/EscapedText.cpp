/*
 * Copies text and passes printable ASCII and well-formed UTF-8 through unchanged. Everything else
 * becomes an escape. Utf8SequenceLength judges, from the lead byte and the range allowed for the
 * second byte, whether the bytes at a position form one valid character. EscapedText then writes
 * C0 controls, DEL, C1 controls (the two bytes C2 80 to C2 9F) and each byte of a malformed
 * sequence as \xHH, using upper-case hex.
 */
#include "values/EscapedText.h"

#include <cstdio>

namespace tavrel {

namespace {

void AppendByteEscape(std::string& out, unsigned char byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  out += hex;
}

// The length of the well-formed UTF-8 sequence at text[at], 0 when the
// bytes there are none (a stray continuation, an overlong or cut-short
// sequence, a surrogate, beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After E0 the second byte must be A0..BF, or the form is overlong. After ED it may only be
    // 80..9F, which keeps out the surrogates U+D800..U+DFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // F0 needs at least 90, which rules out an overlong four-byte form. F4 allows at most 8F, so
    // nothing beyond U+10FFFF gets through.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as invalid. The check comes before any
  // continuation byte is read.
  if (at + length > text.size()) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

}  // namespace

std::string EscapedText(std::string_view text, LineBreaks breaks) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text, i);
      // U+0080..U+009F are the C1 controls; a terminal obeys them too.
      const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
      if (length == 0 || c1) {
        // For a C1 control both bytes are escaped, so C2 9B becomes \xC2\x9B. For an invalid
        // sequence only the lead byte is escaped, and the byte after it is examined on its own on
        // the next pass.
        for (std::size_t k = 0; k < (c1 ? 2u : 1u); ++k)
          AppendByteEscape(out, static_cast<unsigned char>(text[i + k]));
        i += c1 ? 2 : 1;
      } else {
        out.append(text, i, length);
        i += length;
      }
      continue;
    }
    ++i;
    // Only LF depends on breaks. CR and TAB are always escaped.
    if (c == '\n' && breaks == LineBreaks::Kept) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      AppendByteEscape(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace tavrel
