// What a new user sees on the Query page while no corpus is chosen: over the
// result pane, what to do, with a button that opens the sample corpus and
// one that goes to the Settings page. The guide is not a child of the Query
// page, which stays disabled until a file is checked, so that its buttons
// can be clicked; it follows the pane's place and shows only with it.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace velmora {

class FirstStartGuide : public QFrame {
  Q_OBJECT

 public:
  // Lies over target inside overlayParent, an ancestor of target.
  // sampleFound: without a sample the guide says so and has no such button.
  FirstStartGuide(QWidget* overlayParent, QWidget* target, bool sampleFound);

  // Wanted while no corpus file is checked; shown when wanted and the
  // target is on screen.
  void setWanted(bool wanted);
  bool wanted() const { return m_wanted; }
  QPushButton* sampleButton() const { return m_openSample; }

 signals:
  void sampleRequested();
  void settingsRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();

  QWidget* m_overlayParent;
  QPointer<QWidget> m_target;  // null once the pane is gone
  QPushButton* m_openSample;
  bool m_wanted = false;
};

}  // namespace velmora
