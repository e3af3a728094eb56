#include "widgets/FontColor.h"

#include <QWidget>

// The colour is the enabled control's: a disabled one keeps the style's
// colour of disabled text, so that it looks as dead as it is.
void SetFontColor(QWidget* Control, const QColor& Color) {
  QPalette p = Control->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::WindowText, Color);
    p.setColor(group, QPalette::ButtonText, Color);
    p.setColor(group, QPalette::Text, Color);  // an edit's text
  }
  Control->setPalette(p);
}

QColor FontColor(const QWidget* Control) {
  return Control->palette().color(QPalette::Active, QPalette::WindowText);
}
