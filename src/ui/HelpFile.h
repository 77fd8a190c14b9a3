// The help file: an HTML document cut into numbered topics by marker lines
//   <!-- topic 1060: Using Tavrel -->
// Each topic runs from its marker to the next marker or to </body>.
#pragma once

#include <string>
#include <vector>

namespace tavrel {

struct HelpTopicText {
  int number = 0;
  std::string title;
  std::string html;
};

class HelpFile {
 public:
  // Reads and parses a file; false when it cannot be read.
  bool Load(const std::string& path);
  void Parse(const std::string& text);

  const std::vector<HelpTopicText>& Topics() const { return topics_; }
  const HelpTopicText* Find(int number) const;
  // Topics whose title or text holds every word of the query (letter case
  // ignored), in file order; every topic for an empty query.
  std::vector<const HelpTopicText*> Search(const std::string& query) const;

 private:
  std::vector<HelpTopicText> topics_;
};

// The visible text of a piece of HTML: tags dropped, the common entities
// replaced.
std::string HtmlToPlainText(const std::string& html);

}  // namespace tavrel
