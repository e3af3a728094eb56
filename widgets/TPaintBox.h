#pragma once

// A plain drawing surface whose painting, resizing and double click are
// handed to the owner, as the window's paint boxes (waterfall, ruler,
// vector display) are drawn by handlers of the main window's rooms. The
// rooms connect with themselves as context, so a room that is gone is
// never called.

#include <QWidget>

class TPaintBox : public QWidget {
  Q_OBJECT

 public:
  explicit TPaintBox(QWidget* parent = nullptr);

  void SetColor(const QColor& background);
  // During Paint: the part of the box the paint is for, so that a handler
  // can leave the rest of its picture alone.
  const QRect& PaintRect() const { return paintRect_; }

 signals:
  // Emitted during the paint event, with a painter on the box.
  void Paint(QPainter& p);
  void Resized();
  void DoubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QRect paintRect_;
};
