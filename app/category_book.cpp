/*
 * Keeps the category definitions in memory and copies changes to a settings file. The constructor
 * reads the file once and notes in m_writable whether that worked; define() changes the list,
 * emits changed() and writes the file only if the read succeeded. categoryBookOf() finds or makes
 * the one book of a window, so panes of that window share the same list.
 */
#include "category_book.h"

#include <QApplication>
#include <QWidget>

#include "qt_text.h"
#include "velmora/commands/settings_files.h"

namespace velmora {

CategoryBook::CategoryBook(const QString& programFolder, QObject* parent)
    : QObject(parent), m_path(settingsFilePath(toPathBytes(programFolder), kCategoriesFileName)) {
  m_writable = readCategoryDefinitions(m_path, m_definitions).isOk();
}

QString CategoryBook::name(int category) const {
  return fromBytes(m_definitions[static_cast<std::size_t>(category - 1)].name);
}

QColor CategoryBook::color(int category) const {
  return QColor::fromRgb(m_definitions[static_cast<std::size_t>(category - 1)].rgb);
}

Status CategoryBook::define(int category, const QString& name, const QColor& color) {
  CategoryDefinition& definition = m_definitions[static_cast<std::size_t>(category - 1)];
  // A name of nothing but spaces keeps the category's present name.
  definition.name = toBytes(name.trimmed().isEmpty() ? this->name(category) : name.trimmed());
  // The mask drops the alpha byte: 0xFFFF8000 is kept as 0xFF8000.
  definition.rgb = color.rgb() & 0xFFFFFF;
  emit changed();
  return m_writable ? writeCategoryDefinitions(m_path, m_definitions) : Status::ok();
}

CategoryBook& categoryBookOf(WindowContext& context) {
  // One book per window: it lives as long as the application.
  static const char* kProperty = "velmoraCategoryBook";
  QObject* owner = context.window != nullptr ? static_cast<QObject*>(context.window) : qApp;
  auto* book = owner->property(kProperty).value<CategoryBook*>();
  if (book == nullptr) {
    book = new CategoryBook(context.programFolder, owner);
    owner->setProperty(kProperty, QVariant::fromValue(book));
  }
  return *book;
}

}  // namespace velmora
