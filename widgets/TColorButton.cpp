#include "widgets/TColorButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

// As QPushButton paints itself, but for the palette's object. Which group
// of colours is in use (the button enabled, disabled, in an inactive
// window) is no part of what palettes compare, so it is kept.
void TColorButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QPalette::ColorGroup group = option.palette.currentColorGroup();
  option.palette = Steady(option.palette);
  option.palette.setCurrentColorGroup(group);
  painter.drawControl(QStyle::CE_PushButton, option);
}

const QPalette& TColorButton::Steady(const QPalette& Palette) {
  for (const QPalette& kept : Palettes)
    if (kept == Palette) return kept;
  if (Palettes.size() == MostPalettes) Palettes.erase(Palettes.begin());
  Palettes.push_back(Palette);
  return Palettes.back();
}
