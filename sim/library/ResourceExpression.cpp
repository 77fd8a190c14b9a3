/*
 * Turns a VISA resource expression into a case-insensitive ECMAScript regex and tests names
 * against it. Compile walks the expression once, copying or escaping each character so that only
 * the listed operators keep a special meaning. It rejects a dangling * or +, a trailing backslash,
 * braces and an unclosed list before the regex library sees the pattern. Anything std::regex still
 * refuses also yields nullopt. The compiled regex sits in a Pattern behind a shared pointer, so
 * copies of a ResourceExpression share one compiled pattern, which Matches only reads.
 */
#include "library/ResourceExpression.h"

#include <cctype>

// GCC 12 warns about its own <regex> internals under the sanitizers
// (a known false positive of -Wmaybe-uninitialized).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop

namespace tavrel::sim {

struct ResourceExpression::Pattern {
  std::regex regex;
};

bool ResourceExpression::Matches(const std::string& name) const {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  // regex_match must cover the whole name: "?*INSTR" matches "VXI0::24::INSTR", but "INSTR" alone
  // does not.
  return std::regex_match(name, pattern_->regex);
#pragma GCC diagnostic pop
}

std::optional<ResourceExpression> ResourceExpression::Compile(const std::string& expression) {
  std::string pattern;
  bool inList = false;
  bool canRepeat = false;  // * and + need something before them
  for (std::size_t i = 0; i < expression.size(); ++i) {
    const char c = expression[i];
    // Inside a [...] list, characters pass through unchanged so that ranges and ^ keep their list
    // meaning. The list ends at the first unescaped ].
    if (inList) {
      if (c == ']') inList = false;
      // A backslash inside a list keeps its escape in the regex. One at the very end makes the
      // expression malformed.
      if (c == '\\') {
        if (++i == expression.size()) return std::nullopt;
        pattern += '\\';
        pattern += expression[i];
        continue;
      }
      pattern += c;
      continue;
    }
    switch (c) {
      // ? is any one character and may be repeated, so "?*" becomes ".*".
      case '?': pattern += '.'; canRepeat = true; break;
      case '*':
      case '+':
        // A * or + with nothing repeatable before it is malformed: at the start, after "(" or "|",
        // or right after another * or +.
        if (!canRepeat) return std::nullopt;
        pattern += c;
        canRepeat = false;
        break;
      case '[': inList = true; pattern += c; canRepeat = true; break;
      case '(': pattern += c; canRepeat = false; break;
      case ')': pattern += c; canRepeat = true; break;
      case '|': pattern += c; canRepeat = false; break;
      case '\\':
        if (++i == expression.size()) return std::nullopt;
        // Letters and digits stand for themselves; everything else is escaped.
        if (!std::isalnum(static_cast<unsigned char>(expression[i]))) pattern += '\\';
        // "\." becomes "\.", while "\d" becomes a plain "d" and never a regex class.
        pattern += expression[i];
        canRepeat = true;
        break;
      case '{': case '}': return std::nullopt;  // attribute expressions
      // These characters are literal in VISA but special in ECMAScript, so they are escaped; a "."
      // matches only a dot.
      case '.': case '^': case '$':
        pattern += '\\';
        pattern += c;
        canRepeat = true;
        break;
      default: pattern += c; canRepeat = true; break;
    }
  }
  // An unclosed [ list is malformed.
  if (inList) return std::nullopt;
  try {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    // icase lets "vxi?*" match "VXI0::24::INSTR". A pattern that still fails to compile, such as
    // "(VXI" with its unbalanced group, throws regex_error and gives nullopt.
    auto compiled = std::make_shared<Pattern>(Pattern{std::regex(pattern, std::regex::ECMAScript | std::regex::icase)});
#pragma GCC diagnostic pop
    return ResourceExpression(std::move(compiled));
  } catch (const std::regex_error&) {
    return std::nullopt;
  }
}

}  // namespace tavrel::sim
