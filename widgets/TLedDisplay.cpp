#include "widgets/TLedDisplay.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdint>

// Every paint fills the region it is given before it draws, so nothing
// behind the control needs painting first: a level update then costs its
// own few segments and not the panel beneath them as well.
TLedDisplay::TLedDisplay(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(30, 200);
}

void TLedDisplay::SetOrientation(TLedDisplayOrientation value) {
  if (value == orientation) return;
  orientation = value;
  update();
}

void TLedDisplay::SetCtl3D(bool value) {
  if (value == ctl3D) return;
  ctl3D = value;
  update();
}

void TLedDisplay::SetSpacing(int value) {
  if (value == spacing) return;
  spacing = value;
  update();
}

void TLedDisplay::SetMax(int value) {
  if (value == max) return;
  max = value;
  update();
}

void TLedDisplay::SetBlockCount(int& field, int value) {
  if (value == field) return;
  field = std::max(value, 1);
  update();
}

void TLedDisplay::SetBlockACount(int value) { SetBlockCount(blockACount, value); }
void TLedDisplay::SetBlockBCount(int value) { SetBlockCount(blockBCount, value); }
void TLedDisplay::SetBlockCCount(int value) { SetBlockCount(blockCCount, value); }

// Only the segments that turn on or off are repainted: the others already
// show what PaintLEDs would paint on them again. They go as one rectangle,
// gaps included (the paint fills the gaps with the background they already
// have): one rectangle is one block to copy to the screen, where a region
// of segments would be many.
void TLedDisplay::SetPosition(int value) {
  if (value == position) return;
  const int litBefore = LitCount();
  position = value;
  const int litAfter = LitCount();
  QRect changed;
  for (int j = std::min(litBefore, litAfter); j < std::max(litBefore, litAfter); ++j)
    if (const QRect r = SegmentRect(j); r.isValid()) changed |= r;
  if (!changed.isEmpty()) update(changed);
}

void TLedDisplay::SetActiveColor1(const QColor& value) {
  activeColor1 = value;
  PaintLEDs();
}
void TLedDisplay::SetActiveColor2(const QColor& value) {
  activeColor2 = value;
  PaintLEDs();
}
void TLedDisplay::SetActiveColor3(const QColor& value) {
  activeColor3 = value;
  PaintLEDs();
}
void TLedDisplay::SetDeadColor1(const QColor& value) {
  deadColor1 = value;
  PaintLEDs();
}
void TLedDisplay::SetDeadColor2(const QColor& value) {
  deadColor2 = value;
  PaintLEDs();
}
void TLedDisplay::SetDeadColor3(const QColor& value) {
  deadColor3 = value;
  PaintLEDs();
}

void TLedDisplay::PaintLEDs() {
  // Only the segments' pixels are invalidated; the paint event then redraws
  // exactly those.
  QRegion segments;
  for (int j = 0; j < SegmentCount(); ++j) segments += SegmentRect(j);
  update(segments);
}

int TLedDisplay::LitCount() {
  if (max == 0) SetMax(1);
  const std::int64_t lit = std::int64_t{position} * SegmentCount() / max;
  return static_cast<int>(std::min<std::int64_t>(lit, SegmentCount()));
}

QRect TLedDisplay::SegmentRect(int j) const {
  const int total = SegmentCount();
  const int w = width();
  const int h = height();
  if (orientation == TLedDisplayOrientation::loHorizontal) {
    const int left = j * w / total + 1;
    const int right = left + w / total - spacing - 2;
    return QRect(QPoint(left, 2), QPoint(right - 1, h - 3));
  }
  const int k = j + 1;  // counted from the bottom
  const int top = (total - k) * h / total + 1;
  const int bottom = top + h / total - spacing - 2;
  return QRect(QPoint(2, top), QPoint(w - 3, bottom - 1));
}

QColor TLedDisplay::SegmentColor(int j, bool lit) const {
  if (j < blockACount) return lit ? activeColor1 : deadColor1;
  if (j < blockACount + blockBCount) return lit ? activeColor2 : deadColor2;
  return lit ? activeColor3 : deadColor3;
}

void TLedDisplay::PaintSegments(QPainter& p) {
  const int lit = LitCount();
  for (int j = 0; j < SegmentCount(); ++j) {
    const QRect r = SegmentRect(j);
    if (r.isValid()) p.fillRect(r, SegmentColor(j, j < lit));
  }
}

void TLedDisplay::PaintFrames(QPainter& p) {
  const int total = SegmentCount();
  const int w = width();
  const int h = height();
  const QColor shadow = palette().color(QPalette::Dark);
  const QColor highlight = palette().color(QPalette::Light);
  for (int b = 0; b < total; ++b) {
    QRect cell;  // right and bottom exclusive
    if (orientation == TLedDisplayOrientation::loVertical) {
      const int top = b * h / total;
      cell = QRect(QPoint(1, top), QPoint(w - 2, top + h / total - spacing - 1));
    } else {
      const int left = b * w / total;
      cell = QRect(QPoint(left, 1), QPoint(left + w / total - spacing - 1, h - 2));
    }
    if (!cell.isValid()) continue;
    p.setPen(shadow);
    p.drawLine(cell.topLeft(), cell.topRight());
    p.drawLine(cell.topLeft(), cell.bottomLeft());
    p.setPen(highlight);
    p.drawLine(cell.bottomLeft(), cell.bottomRight());
    p.drawLine(cell.topRight(), cell.bottomRight());
  }
}

void TLedDisplay::Paint(QPainter& p) {
  if (ctl3D) PaintFrames(p);
  PaintSegments(p);
}

void TLedDisplay::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), palette().color(backgroundRole()));
  Paint(p);
}
