// The crossing between the window's UTF-16 texts and the engine's bytes in
// the active code page.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

std::string toBytes(const QString& text);   // in the active code page
QString fromBytes(std::string_view bytes);  // from the active code page
std::vector<std::string> toBytes(const QStringList& texts);
QStringList fromBytes(const std::vector<std::string>& texts);

// File-system paths are bytes in the locale's encoding, not in the code page.
std::string toPathBytes(const QString& path);
QString fromPathBytes(std::string_view path);

// The text with leading and trailing bytes of value 32 or less removed, as
// the engine trims.
QString trimmedText(const QString& text);
bool isBlank(const QString& text);

}  // namespace velmora
