/*
 * Lays a panel with two buttons over a target widget that belongs to another branch of the widget
 * tree. Both setWanted and the watched events end in follow(), which alone decides place and
 * visibility after construction. The buttons only emit signals; the owner acts on them.
 */
#include "first_start_guide.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "widget_names.h"

namespace velmora {

FirstStartGuide::FirstStartGuide(QWidget* overlayParent, QWidget* target, bool sampleFound)
    : QFrame(overlayParent), m_overlayParent(overlayParent), m_target(target) {
  named(this, "plFirstStart", tr("Getting started"));
  setFrameShape(QFrame::StyledPanel);
  // The empty pane's own colour, so that the guide reads as the pane's text.
  setBackgroundRole(QPalette::Base);
  // Without a filled background the pane beneath would show through.
  setAutoFillBackground(true);

  auto* title = new QLabel(tr("No corpus is chosen yet"), this);
  QFont titleFont = title->font();
  titleFont.setPointSize(titleFont.pointSize() + 4);
  titleFont.setBold(true);
  title->setFont(titleFont);
  auto* text = namedByText(new QLabel(this), "lblFirstStart");
  text->setAlignment(Qt::AlignHCenter);
  text->setText(sampleFound ? tr("Choose a corpus folder on the Settings page, or try the sample "
                                 "corpus: a few short English texts tagged word_TAG.")
                            : tr("Choose a corpus folder on the Settings page: a folder of text "
                                 "files, tagged word_TAG or raw."));
  m_openSample = named(new QPushButton(tr("Open the Sample Corpus"), this), "btnOpenSample");
  m_openSample->setVisible(sampleFound);
  auto* goToSettings = named(new QPushButton(tr("Go to Settings"), this), "btnGoToSettings");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_openSample);
  buttons->addWidget(goToSettings);
  buttons->addStretch(1);
  auto* column = new QVBoxLayout;
  column->addWidget(title, 0, Qt::AlignHCenter);
  column->addWidget(text, 0, Qt::AlignHCenter);
  column->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  layout->addLayout(column);
  // One part of the spare height goes above the column and two below, so 300 spare pixels put it
  // 100 down.
  layout->addStretch(2);

  connect(m_openSample, &QPushButton::clicked, this, &FirstStartGuide::sampleRequested);
  connect(goToSettings, &QPushButton::clicked, this, &FirstStartGuide::settingsRequested);
  // The pane moves and shows with its ancestors: each of them is watched.
  for (QWidget* widget = m_target; widget != nullptr && widget != m_overlayParent;
       widget = widget->parentWidget()) {
    widget->installEventFilter(this);
  }
  // The loop stops short of the overlay parent, so it is watched separately.
  m_overlayParent->installEventFilter(this);
  setVisible(false);
}

void FirstStartGuide::setWanted(bool wanted) {
  m_wanted = wanted;
  follow();
}

bool FirstStartGuide::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
      follow();
      break;
    default:
      break;
  }
  // The event is only observed: the base class's answer lets it go on to the watched widget.
  return QFrame::eventFilter(watched, event);
}

void FirstStartGuide::follow() {
  // Asks whether the target would show if the overlay parent did, so the answer holds before the
  // window is up.
  const bool show = m_wanted && m_target != nullptr && m_target->isVisibleTo(m_overlayParent);
  if (show) {
    // The target's own position is relative to its parent, so its corner is mapped into the
    // overlay parent's coordinates.
    setGeometry(QRect(m_target->mapTo(m_overlayParent, QPoint(0, 0)), m_target->size()));
    raise();
  }
  setVisible(show);
}

}  // namespace velmora
