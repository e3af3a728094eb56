/*
 * Paints small square icons: a speaker, the speaker crossed out, a round lamp, a key mark and a
 * clock face. Each painter starts from a transparent Blank pixmap and draws with antialiasing.
 * KeyMark is the exception: it is a plain opaque fill.
 */
#include "app/Glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap Blank(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

void DrawSpeaker(QPainter& p, int size, const QColor& color) {
  const double s = size;
  QPainterPath body;
  body.moveTo(0.1 * s, 0.35 * s);
  body.lineTo(0.3 * s, 0.35 * s);
  body.lineTo(0.55 * s, 0.1 * s);
  body.lineTo(0.55 * s, 0.9 * s);
  body.lineTo(0.3 * s, 0.65 * s);
  body.lineTo(0.1 * s, 0.65 * s);
  body.closeSubpath();
  p.fillPath(body, color);
}

}  // namespace

namespace Glyphs {

QPixmap Speaker(int size, const QColor& color) {
  QPixmap pixmap = Blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  DrawSpeaker(p, size, color);
  p.setPen(QPen(color, 1));
  // Qt measures angles in sixteenths of a degree, so the arc runs from -60 to +60 degrees. It
  // draws a wave that opens to the right of the cone.
  p.drawArc(QRectF(0.4 * size, 0.25 * size, 0.4 * size, 0.5 * size), -60 * 16, 120 * 16);
  return pixmap;
}

QPixmap SpeakerOff(int size) {
  QPixmap pixmap = Blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  DrawSpeaker(p, size, Qt::gray);
  p.setPen(QPen(Qt::red, 1.5));
  p.drawLine(QPointF(0.65 * size, 0.3 * size), QPointF(0.95 * size, 0.7 * size));
  p.drawLine(QPointF(0.65 * size, 0.7 * size), QPointF(0.95 * size, 0.3 * size));
  return pixmap;
}

QPixmap Lamp(int size, const QColor& color) {
  QPixmap pixmap = Blank(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  // Inset by half a pixel so the antialiased edge stays inside the pixmap.
  p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
  return pixmap;
}

QPixmap KeyMark(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(QColor(255, 200, 0));
  return pixmap;
}

// Always 16 pixels: a white face when ok and a red one otherwise, with hands pointing up and right
// from the centre.
QPixmap Timer(bool ok) {
  QPixmap pixmap = Blank(16);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(ok ? QColor(255, 255, 255) : QColor(255, 64, 64));
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.drawLine(QPointF(8, 8), QPointF(8, 4));
  p.drawLine(QPointF(8, 8), QPointF(11, 8));
  return pixmap;
}

}  // namespace Glyphs
