/*
 * Turns the shown messages into JSON objects and prints the document indented by two spaces, with
 * bytes that are not UTF-8 replaced instead of thrown on.
 */
#include "cli/JsonReport.h"

namespace tavrel::cli {

nlohmann::json MessagesJson(const std::vector<ShownMessage>& shown) {
  nlohmann::json list = nlohmann::json::array();
  for (const ShownMessage& m : shown) {
    nlohmann::json item = {{"kind", m.kind}, {"title", m.title}, {"text", m.text}};
    // Fields left at zero or empty are left out, not written as null.
    if (m.code != 0) item["code"] = m.code;
    if (!m.detail.empty()) item["detail"] = m.detail;
    if (!m.answer.empty()) item["answer"] = m.answer;
    if (!m.module.empty()) item["module"] = m.module;
    list.push_back(std::move(item));
  }
  return list;
}

std::string JsonDocumentText(const nlohmann::json& document) {
  return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace tavrel::cli
