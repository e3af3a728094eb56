#pragma once

// A one-line label in a room of fixed width that its text may not fit (the
// PTT line of the black status panel, which names the port and what went
// wrong with it): it shows as much of the text as fits, ending in an
// ellipsis, and then gives the whole text as its tool tip, above the hint
// it has of its own. text() is always the whole text.

#include <QLabel>

class TFittedLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

  // The text as the label shows it in its present width.
  QString ShownText() const;
  // What its tool tip says: the whole text when it is cut, with the hint
  // below; else the hint alone.
  QString WholeToolTip() const;

 protected:
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
};
