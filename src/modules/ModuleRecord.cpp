#include "modules/ModuleRecord.h"

namespace tavrel {

CModuleRecord::CModuleRecord(const CModuleRecord& other)
    : m_ModelID(other.m_ModelID),
      m_ManufactureID(other.m_ManufactureID),
      m_Nomenclature(Owned(other.m_Nomenclature)),
      m_ManufactureName(Owned(other.m_ManufactureName)),
      m_BurnFile(Owned(other.m_BurnFile)),
      m_HasOptions(other.m_HasOptions) {}

CModuleRecord& CModuleRecord::operator=(const CModuleRecord& other) {
  if (this != &other) {
    // Copy first: a failed allocation leaves the target as it was.
    CModuleRecord copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void CModuleRecord::Clear() { *this = CModuleRecord(); }

}  // namespace tavrel
