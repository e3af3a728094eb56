#include "widgets/FontColor.h"

#include <QWidget>

void SetFontColor(QWidget* Control, const QColor& Color) {
  QPalette p = Control->palette();
  p.setColor(QPalette::WindowText, Color);
  p.setColor(QPalette::ButtonText, Color);
  p.setColor(QPalette::Text, Color);  // an edit's text
  Control->setPalette(p);
}

QColor FontColor(const QWidget* Control) { return Control->palette().color(QPalette::WindowText); }
