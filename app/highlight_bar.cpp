/*
 * Builds one row of search controls and hands them out through accessors. The constructor makes
 * each control a child of the bar, names it from the caller's Names and then lays the row out from
 * left to right. No signal is connected here, so the button does nothing until a user of the bar
 * connects it.
 */
#include "highlight_bar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "velmora/highlight.h"
#include "widget_names.h"

namespace velmora {

HighlightBar::HighlightBar(const Names& names, QWidget* parent) : QWidget(parent) {
  named(this, names.panel, names.paneName + tr(": search in results"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  m_expression =
      named(new QComboBox(this), names.expression, names.paneName + tr(": search expression"));
  m_expression->setEditable(true);
  // Comes after setEditable(true), because a combo box has no line edit before that.
  nameEditOf(m_expression);
  // Pressing Enter would otherwise add the typed text to the list.
  m_expression->setInsertPolicy(QComboBox::NoInsert);
  m_expression->setToolTip(tr("Input search expression"));
  m_expression->setMinimumWidth(180);

  QStringList scopes;
  for (const std::string_view scope : kHighlightScopes) {
    // A string_view need not end in a zero byte, so its length is passed along.
    scopes.push_back(QString::fromLatin1(scope.data(), static_cast<qsizetype>(scope.size())));
  }
  // scopes.first() needs at least one entry in kHighlightScopes.
  m_scope =
      fixedList(this, names.scope, names.paneName + tr(": search scope"), scopes, scopes.first());
  m_scope->setToolTip(tr("Choose search scope"));

  m_color = named(new ColorBox(this), names.color);  // named by its current colour
  m_color->setToolTip(tr("Choose color for result"));

  m_showSelection = named(new QCheckBox(tr("Show Selection"), this), names.showSelection);
  m_showSelection->setChecked(true);
  m_showSelection->setToolTip(tr("Show Selection"));

  m_highlight = named(new QPushButton(tr("Highlight"), this), names.highlight);
  m_highlight->setToolTip(tr("Search in results"));

  auto* find = new QLabel(tr("Find:"), this);
  find->setBuddy(m_expression);
  layout->addWidget(find);
  layout->addWidget(m_expression, 1);
  auto* in = new QLabel(tr("in"), this);
  in->setBuddy(m_scope);
  layout->addWidget(in);
  layout->addWidget(m_scope);
  layout->addWidget(m_color);
  layout->addWidget(m_showSelection);
  layout->addWidget(m_highlight);
}

}  // namespace velmora
