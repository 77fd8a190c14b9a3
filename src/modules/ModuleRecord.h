// One supported module of TAVREL.DAT: its IDs, names and options flag.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel {

class CModuleRecord {
 public:
  CModuleRecord() = default;
  // Copies all six fields; an absent or empty string becomes none.
  CModuleRecord(const CModuleRecord& other);
  CModuleRecord& operator=(const CModuleRecord& other);
  CModuleRecord(CModuleRecord&&) noexcept = default;
  CModuleRecord& operator=(CModuleRecord&&) noexcept = default;
  ~CModuleRecord() = default;

  // Every field back to zero or none.
  void Clear();

  std::int32_t ModelID() const { return m_ModelID; }
  std::int32_t ManufactureID() const { return m_ManufactureID; }
  // The strings, or nullptr for none (never an empty text).
  const char* Nomenclature() const { return Text(m_Nomenclature); }
  const char* ManufactureName() const { return Text(m_ManufactureName); }
  const char* BurnFile() const { return Text(m_BurnFile); }
  int HasOptions() const { return m_HasOptions; }

  void SetModelID(std::int32_t id) { m_ModelID = id; }
  void SetManufactureID(std::int32_t id) { m_ManufactureID = id; }
  // An empty text is stored as none, as assignment would make it.
  void SetNomenclature(std::string_view text) { m_Nomenclature = Owned(text); }
  void SetManufactureName(std::string_view text) { m_ManufactureName = Owned(text); }
  void SetBurnFile(std::string_view text) { m_BurnFile = Owned(text); }
  void SetHasOptions(int flag) { m_HasOptions = flag ? 1 : 0; }

 private:
  static const char* Text(const std::optional<std::string>& s) {
    return s ? s->c_str() : nullptr;
  }
  static std::optional<std::string> Owned(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return std::string(text);
  }
  static std::optional<std::string> Owned(const std::optional<std::string>& s) {
    return s ? Owned(std::string_view(*s)) : std::nullopt;
  }

  std::int32_t m_ModelID = 0;
  std::int32_t m_ManufactureID = 0;
  std::optional<std::string> m_Nomenclature;
  std::optional<std::string> m_ManufactureName;
  std::optional<std::string> m_BurnFile;
  int m_HasOptions = 0;
};

// The record's nomenclature; null without a record.
inline const char* NomenclatureOf(const CModuleRecord* record) {
  return record != nullptr ? record->Nomenclature() : nullptr;
}

}  // namespace tavrel
