// Conversions between the core's texts (UTF-8 std::string) and Qt's.
#pragma once

#include <QString>
#include <string>

namespace tavrel {

inline QString ToQt(const std::string& text) { return QString::fromStdString(text); }
inline std::string FromQt(const QString& text) { return text.toStdString(); }

// The core writes line breaks of the platform it was designed on ("\r\n");
// a label wants "\n".
inline QString DisplayText(const std::string& text) {
  QString s = ToQt(text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

}  // namespace tavrel
