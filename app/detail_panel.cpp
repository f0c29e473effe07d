#include "detail_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "page_layout.h"
#include "widget_names.h"

namespace velmora {

DetailPanel::DetailPanel(const Names& names, QWidget* parent) : QWidget(parent) {
  named(this, names.panel, names.paneName);
  const QString pane = names.paneName;
  m_left = fixedList(this, names.left, pane + tr(": left context mode"), modeItems(), "WORD");
  m_center = fixedList(this, names.center, pane + tr(": node mode"), modeItems(), "WORD");
  m_right = fixedList(this, names.right, pane + tr(": right context mode"), modeItems(), "WORD");
  m_sort = fixedList(this, names.sort, pane + tr(": sort order"), sortItems(), names.defaultSort);
  m_display = named(new QPushButton(tr("Display"), this), names.display);
  m_insert = named(new QCheckBox(tr("Insert"), this), names.insert);
  m_highlight = new HighlightBar(names.highlight, this);
  m_summary = namedByText(new ClickLabel(this), names.summary);
  m_summary->setElided(true);
  // Three lines of a highlight's summary at most (a click shows the rest),
  // and no empty band above the pane while there is none.
  m_summary->setLineLimit(3);
  m_summary->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  m_pane = named(new ResultPane(this), names.pane, pane);
  m_status = named(new QLineEdit(this), names.status, pane + tr(": status line"));
  m_status->setReadOnly(true);
  // The timing line of the command is news even while the panel waits for
  // its first drill-down: it is drawn as in an enabled panel.
  QPalette statusColors = m_status->palette();
  for (const QPalette::ColorRole role : {QPalette::Text, QPalette::Base, QPalette::Window}) {
    statusColors.setColor(QPalette::Disabled, role, statusColors.color(QPalette::Active, role));
  }
  m_status->setPalette(statusColors);
  m_showPos = named(new QCheckBox(tr("Show POS"), this), names.showPos);
  m_showPos->setChecked(true);

  auto* modes = new QHBoxLayout;
  addLabelled(modes, tr("Left:"), m_left);
  addLabelled(modes, tr("Center:"), m_center);
  addLabelled(modes, tr("Right:"), m_right);
  modes->addWidget(rowSeparator(this));
  addLabelled(modes, tr("Sort by:"), m_sort);
  modes->addWidget(m_display);
  modes->addWidget(m_insert);
  modes->addStretch(1);

  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(m_status, 1);
  statusRow->addWidget(m_showPos);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(modes);
  layout->addWidget(m_highlight);
  layout->addWidget(m_summary);
  layout->addWidget(m_pane, 1);
  layout->addLayout(statusRow);
  setEnabled(false);
}

void DetailPanel::applyDataType(bool raw) {
  for (QComboBox* box : {m_left, m_center, m_right}) {
    selectText(box, raw ? "BOTH" : "WORD");
    box->setEnabled(!raw);
  }
  m_showPos->setChecked(true);
  m_showPos->setEnabled(!raw);
}

}  // namespace velmora
