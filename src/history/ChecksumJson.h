// A module's answer to the checksum query as JSON, the same in tavrel-cli's
// reports and in the history file: {"result": "good"|"bad"|"no-reply",
// "value": "5F27"|null}.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "instrument/ModuleEvents.h"

namespace tavrel {

// J: nlohmann::json or nlohmann::ordered_json.
template <typename J>
J ChecksumJson(const ChecksumReading& reading) {
  J out = J::object();
  out["result"] = ChecksumResultName(reading.result);
  out["value"] = nullptr;
  if (!reading.value.empty()) out["value"] = reading.value;
  return out;
}

// Back from that form; nothing when it is not one.
template <typename J>
std::optional<ChecksumReading> ChecksumFromJson(const J& doc) {
  if (!doc.is_object()) return std::nullopt;
  const auto result = doc.find("result");
  if (result == doc.end() || !result->is_string()) return std::nullopt;
  ChecksumReading reading;
  const std::string name = result->template get<std::string>();
  if (name == "good")
    reading.result = ChecksumResult::Good;
  else if (name == "bad")
    reading.result = ChecksumResult::Bad;
  else if (name == "no-reply")
    reading.result = ChecksumResult::NoReply;
  else
    return std::nullopt;
  const auto value = doc.find("value");
  if (value != doc.end() && value->is_string()) reading.value = value->template get<std::string>();
  return reading;
}

}  // namespace tavrel
