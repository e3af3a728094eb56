/*
 * Forwards paint, resize and double click as signals; the paint event's rectangle is stored before
 * Paint is emitted, so a handler reads the current one through PaintRect.
 */
#include "widgets/TPaintBox.h"

#include <QPaintEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {}

void TPaintBox::SetColor(const QColor& background) {
  QPalette p = palette();
  p.setColor(QPalette::Window, background);
  setPalette(p);
  setAutoFillBackground(true);
}

void TPaintBox::paintEvent(QPaintEvent* event) {
  paintRect_ = event->rect();
  QPainter p(this);
  emit Paint(p);
}

void TPaintBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit Resized();
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent*) { emit DoubleClicked(); }
