/*
 * Converts through UTF-16 units, which QString and the engine's converter share, so only a cast
 * lies between them. The active code page is asked for on each call, so bytes must be read back
 * under the page that made them. Paths go through QFile instead.
 */
#include "qt_text.h"

#include <QFile>

#include "velmora/code_page.h"
#include "velmora/text.h"

namespace velmora {

std::string toBytes(const QString& text) {
  return fromUtf16(activeCodePage(),
                   std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                       static_cast<std::size_t>(text.size())));
}

// QString copies the units, so the result does not depend on the local buffer.
QString fromBytes(std::string_view bytes) {
  const std::u16string units = toUtf16(activeCodePage(), bytes);
  return QString(reinterpret_cast<const QChar*>(units.data()),
                 static_cast<qsizetype>(units.size()));
}

std::vector<std::string> toBytes(const QStringList& texts) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(texts.size()));
  for (const auto& text : texts) {
    out.push_back(toBytes(text));
  }
  return out;
}

QStringList fromBytes(const std::vector<std::string>& texts) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(texts.size()));
  for (const auto& text : texts) {
    out.push_back(fromBytes(text));
  }
  return out;
}

std::string toPathBytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

QString fromPathBytes(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

// Two indexes close in from both ends: "  a b " gives begin 2 and end 5, hence "a b". In blank
// text begin reaches end and the result is empty. A no-break space, value 160, is kept.
QString trimmedText(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin].unicode() <= 32) {
    ++begin;
  }
  while (end > begin && text[end - 1].unicode() <= 32) {
    --end;
  }
  return text.mid(begin, end - begin);
}

bool isBlank(const QString& text) {
  return trimmedText(text).isEmpty();
}

}  // namespace velmora
