/*
 * Hands painting, resizing and double clicks to the owner's callbacks; a callback left unset makes
 * its event do nothing.
 */
#include "app/TPaintBox.h"

#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {}

void TPaintBox::SetColor(const QColor& background) {
  QPalette p = palette();
  p.setColor(QPalette::Window, background);
  setPalette(p);
  // Without auto-fill the palette's window colour would not be painted behind the owner's drawing.
  setAutoFillBackground(true);
}

void TPaintBox::paintEvent(QPaintEvent*) {
  if (!OnPaint) return;
  QPainter p(this);
  OnPaint(p);
}

void TPaintBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (OnResize) OnResize();
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent*) {
  if (OnDblClick) OnDblClick();
}
