/*
 * Cuts the help file's HTML into numbered topics and answers lookups on them. Load reads the whole
 * file as bytes and hands it to Parse, which replaces the topic list with one entry for each valid
 * marker before </body>. Find and Search then read that list without changing it. HtmlToPlainText
 * gives the visible text that Search matches against.
 */
#include "ui/HelpFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace tavrel {

namespace {

// The -1 applied to sizeof in Parse drops this array's terminating null from its length.
constexpr const char kMarker[] = "<!-- topic ";
constexpr const char kMarkerEnd[] = "-->";

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Parses "1060: Title " after the marker; false when it is not a topic line.
bool ParseMarker(const std::string& inside, int& number, std::string& title) {
  std::size_t i = 0;
  long value = 0;
  // Digits stop being taken once the value reaches a million, so it always fits an int; a longer
  // number then meets a digit instead of ':' and is rejected, e.g. "12345678:" stops at the eighth
  // digit.
  while (i < inside.size() && std::isdigit(static_cast<unsigned char>(inside[i])) &&
         value < 1000000) {
    value = value * 10 + (inside[i] - '0');
    ++i;
  }
  // At least one digit, followed directly by ':'; "1060: Using Tavrel " gives 1060 and the trimmed
  // title "Using Tavrel".
  if (i == 0 || i >= inside.size() || inside[i] != ':') return false;
  number = static_cast<int>(value);
  title = Trim(inside.substr(i + 1));
  return true;
}

}  // namespace

bool HelpFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  // A failed read returns before Parse, so the topics of the last good load stay.
  if (in.bad()) return false;
  Parse(text.str());
  return true;
}

void HelpFile::Parse(const std::string& text) {
  topics_.clear();
  // Lower keeps the length, so the index found in the lowered copy is valid in text; without
  // </body> topics run to the end of the text, and markers after it are ignored.
  const std::size_t bodyEnd = std::min(text.size(), Lower(text).find("</body>"));
  std::size_t pos = text.find(kMarker);
  while (pos != std::string::npos && pos < bodyEnd) {
    const std::size_t insideStart = pos + sizeof kMarker - 1;
    const std::size_t close = text.find(kMarkerEnd, insideStart);
    // A marker that is never closed ends the parse; the topics before it are kept.
    if (close == std::string::npos) break;
    // Any later marker ends this topic, even one that ParseMarker then rejects; such a marker is
    // skipped but still cuts the text.
    std::size_t next = text.find(kMarker, close);
    const std::size_t end = std::min(next, bodyEnd);
    HelpTopicText topic;
    if (ParseMarker(text.substr(insideStart, close - insideStart), topic.number, topic.title)) {
      const std::size_t htmlStart = close + sizeof kMarkerEnd - 1;
      topic.html = Trim(text.substr(htmlStart, end - htmlStart));
      topics_.push_back(std::move(topic));
    }
    pos = next;
  }
}

const HelpTopicText* HelpFile::Find(int number) const {
  // With duplicate numbers the first one in file order wins.
  for (const auto& t : topics_)
    if (t.number == number) return &t;
  return nullptr;
}

std::vector<const HelpTopicText*> HelpFile::Search(const std::string& query) const {
  std::vector<std::string> words;
  std::istringstream in(Lower(query));
  // Splits at whitespace; an empty query leaves no words, and all_of over none is true, so every
  // topic matches.
  for (std::string w; in >> w;) words.push_back(w);
  std::vector<const HelpTopicText*> found;
  for (const auto& t : topics_) {
    // Words match as substrings of the title and visible text, e.g. "print" also finds "printer".
    const std::string haystack = Lower(t.title + " " + HtmlToPlainText(t.html));
    const bool all = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
      return haystack.find(w) != std::string::npos;
    });
    if (all) found.push_back(&t);
  }
  return found;
}

std::string HtmlToPlainText(const std::string& html) {
  std::string out;
  bool inTag = false;
  for (char c : html) {
    if (c == '<') {
      inTag = true;
      // A space for each tag keeps the words of neighbouring elements apart: "<b>a</b><i>b</i>"
      // gives " a  b".
      out += ' ';
    } else if (c == '>') {
      inTag = false;
    } else if (!inTag) {
      out += c;
    }
  }
  // Entities are replaced after tags are dropped, so "&lt;b&gt;" stays as the visible text "<b>".
  const std::pair<const char*, const char*> entities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}};
  for (const auto& [from, to] : entities) {
    for (std::size_t p = out.find(from); p != std::string::npos; p = out.find(from, p + 1))
      out.replace(p, std::char_traits<char>::length(from), to);
  }
  return out;
}

}  // namespace tavrel
