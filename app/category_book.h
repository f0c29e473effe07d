// The nine category definitions (names and colours) that the three rendered
// panes share, kept in their own file of the data folder beside the window's
// other settings, and read on first use.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <vector>

#include "shared_state.h"
#include "velmora/commands/category_file.h"

namespace velmora {

class CategoryBook : public QObject {
  Q_OBJECT

 public:
  // Reads the file of context's data folder; one that cannot be read gives
  // the defaults and is never written over.
  explicit CategoryBook(const QString& programFolder, QObject* parent = nullptr);

  const std::vector<CategoryDefinition>& definitions() const { return m_definitions; }
  // Category 1..9.
  QString name(int category) const;
  QColor color(int category) const;
  // Changes one definition and writes the file through a temporary one.
  Status define(int category, const QString& name, const QColor& color);

 signals:
  void changed();

 private:
  std::string m_path;
  bool m_writable = true;
  std::vector<CategoryDefinition> m_definitions;
};

// The window's book, made on first use.
CategoryBook& categoryBookOf(WindowContext& context);

}  // namespace velmora
