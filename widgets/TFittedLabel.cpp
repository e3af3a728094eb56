/*
 * Shows as much of the label's text as its contents width allows, ending in an ellipsis, while
 * text() keeps the whole; the tool tip then carries the whole text above the label's own tip, and
 * an empty tip hides any tip already shown.
 */
#include "widgets/TFittedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

QString TFittedLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QString TFittedLabel::WholeToolTip() const {
  if (ShownText() == text()) return toolTip();
  return toolTip().isEmpty() ? text() : text() + QLatin1Char('\n') + toolTip();
}

bool TFittedLabel::event(QEvent* Event) {
  if (Event->type() != QEvent::ToolTip) return QLabel::event(Event);
  const QString tip = WholeToolTip();
  if (tip.isEmpty()) {
    QToolTip::hideText();
    Event->ignore();
  } else {
    QToolTip::showText(static_cast<QHelpEvent*>(Event)->globalPos(), tip, this);
  }
  return true;
}

void TFittedLabel::paintEvent(QPaintEvent* Event) {
  const QString shown = ShownText();
  // An uncut text paints exactly as a QLabel would paint it.
  if (shown == text()) {
    QLabel::paintEvent(Event);
    return;
  }
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                        isEnabled(), shown, foregroundRole());
}
