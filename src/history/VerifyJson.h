// A verify result as JSON, the same in tavrel-cli's report and in the
// history file: {"result": "ok"|"failed", "bytes": N, "first_difference":
// null | {"address": "0x04020036", "wrote": "17", "read": "FF"|null}}.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "history/VerifyResult.h"

namespace tavrel {

namespace verify_json_detail {
// Zero-padded uppercase hex to the given width: Hex(0x17, 2) gives "17", and Hex(0x04020036, 8)
// gives "04020036".
inline std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}
// Parses base-16 text no larger than limit. Empty text, trailing characters or a value above the
// limit give nothing, as does stoul throwing when there are no digits or the value is out of
// range. With limit 0xFF, "FF" gives 255 and "1FF" gives nothing.
inline std::optional<unsigned> HexValue(const std::string& text, unsigned long limit) {
  try {
    std::size_t used = 0;
    const unsigned long value = std::stoul(text, &used, 16);
    if (text.empty() || used != text.size() || value > limit) return std::nullopt;
    return static_cast<unsigned>(value);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}
}  // namespace verify_json_detail

// J: nlohmann::json or nlohmann::ordered_json.
template <typename J>
J VerifyJson(const VerifyResult& v) {
  using verify_json_detail::Hex;
  // A default-constructed J is null, which is what "first_difference" holds when there is no
  // difference.
  J first;  // null when none
  if (v.firstDifference) {
    first = J::object();
    first["address"] = "0x" + Hex(v.firstDifference->address, 8);
    first["wrote"] = Hex(v.firstDifference->wrote, 2);
    first["read"] = nullptr;
    if (v.firstDifference->read) first["read"] = Hex(*v.firstDifference->read, 2);
  }
  J out = J::object();
  out["result"] = v.ok ? "ok" : "failed";
  out["bytes"] = v.bytes;
  out["first_difference"] = first;
  return out;
}

// Back from that form; nothing when it is not one.
template <typename J>
std::optional<VerifyResult> VerifyFromJson(const J& doc) {
  using verify_json_detail::HexValue;
  if (!doc.is_object()) return std::nullopt;
  VerifyResult v;
  const auto result = doc.find("result");
  // Anything other than the exact string "ok", a missing key included, reads back as failed.
  v.ok = result != doc.end() && result->is_string() && result->template get<std::string>() == "ok";
  const auto bytes = doc.find("bytes");
  // Only an unsigned number is taken; otherwise the count stays 0.
  if (bytes != doc.end() && bytes->is_number_unsigned()) v.bytes = bytes->template get<std::size_t>();
  const auto first = doc.find("first_difference");
  if (first != doc.end() && first->is_object()) {
    auto text = [&](const char* key) {
      const auto it = first->find(key);
      return it != first->end() && it->is_string() ? it->template get<std::string>() : std::string();
    };
    std::string address = text("address");
    // The "0x" prefix is stripped, so "0x04020036" parses as 0x04020036.
    if (address.rfind("0x", 0) == 0) address.erase(0, 2);
    const auto at = HexValue(address, 0xFFFFFFFFul);
    const auto wrote = HexValue(text("wrote"), 0xFF);
    // A difference is kept only when both the address and the written byte parse; a read byte that
    // is null or bad just leaves read empty.
    if (at && wrote) {
      VerifyDifference d;
      d.address = *at;
      d.wrote = static_cast<std::uint8_t>(*wrote);
      if (const auto read = HexValue(text("read"), 0xFF)) d.read = static_cast<std::uint8_t>(*read);
      v.firstDifference = d;
    }
  }
  // A result without a usable difference is still returned, with firstDifference left as none.
  return v;
}

}  // namespace tavrel
