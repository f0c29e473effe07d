// A label that reports clicks and double clicks, with an optional hover
// colour (the About page's e-mail label, the folder label, the summary labels).
#pragma once

#include <QColor>
#include <QLabel>

namespace velmora {

class ClickLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ClickLabel(QWidget* parent = nullptr);

  // Text colour while the mouse is over the label; invalid: no change.
  void setHoverColor(const QColor& color) { m_hoverColor = color; }
  // Cut each line of the text with an ellipsis where it is wider than the label.
  void setElided(bool elided) {
    m_elided = elided;
    updateGeometry();
    update();
  }
  // The label's height follows its text, lines of it up to maxLines: an
  // empty label takes no room. 0 (the default): the height is the layout's.
  void setLineLimit(int maxLines) {
    m_lineLimit = maxLines;
    updateGeometry();
  }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void clicked();
  void doubleClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_elided = false;
  int m_lineLimit = 0;
  QColor m_hoverColor;
  QPalette m_restingPalette;
};

}  // namespace velmora
