// The colour box of a highlight: swatches without names, a custom entry
// ("Custom...", black until a colour is chosen) and then twenty fixed
// colours; it starts on red and NextColor steps through all 21.
#pragma once

#include <QColor>
#include <QComboBox>
#include <functional>
#include <optional>

namespace velmora {

class ColorBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ColorBox(QWidget* parent = nullptr);

  QColor currentColor() const;
  void setCustomColor(const QColor& color);
  // Asked for a colour when the user picks the custom entry.
  void setCustomChooser(std::function<std::optional<QColor>(const QColor&)> chooser) {
    m_chooser = std::move(chooser);
  }
  // The entry after the current one; after the last comes the first.
  void NextColor();

 private:
  void updateCustomSwatch();
  // The swatches have no text: the box's accessible name is the current
  // colour's name, so that a screen reader says which colour marks next.
  void nameCurrentColor();

  QColor m_custom = Qt::black;
  std::function<std::optional<QColor>(const QColor&)> m_chooser;
};

}  // namespace velmora
