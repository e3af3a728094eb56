#pragma once

// A splitter bar inside a TPanel, as the window's definition uses them: it
// is aligned like the control it resizes (left, top or bottom) and resizes
// the visible neighbour that touches its far edge from that side, within
// MinSize pixels for that control and for the space left over for the
// panel's fill child (which also keeps its own minimum size). A live
// splitter resizes while it is dragged; otherwise an outline follows the
// mouse and the new size is applied on release. CanResize may refuse a
// move; Moved follows every applied change of the size (for a live
// splitter at every step of the drag). Used by the main window's
// layout for the waterfall splitter and the splitter between the panes.

#include <QWidget>
#include <memory>

class QRubberBand;
class TPanel;

class TSplitter : public QWidget {
  Q_OBJECT

 public:
  TSplitter(TPanel* parent, bool live);
  ~TSplitter() override;

  int MinSize = 30;  // pixels

  // The control the splitter resizes now, or nullptr.
  QWidget* ResizedControl() const;

 signals:
  // Asked before a move with the proposed size of the resized control;
  // clearing Accept refuses the move.
  void CanResize(int& NewSize, bool& Accept);
  void Moved();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  bool Horizontal() const;  // a bar between controls left and right
  int ClampedSize(int proposed) const;
  void Apply(int newSize);

  TPanel* panel;
  bool live;
  QWidget* control = nullptr;  // set while dragging
  int startSize = 0;           // pixels, the control's size at the press
  int startPos = 0;            // mouse position at the press, panel pixels
  int maxSize = 0;
  int pendingSize = 0;  // pixels, where the drag would put the control
  int appliedSize = 0;  // pixels, the control's size last applied
  std::unique_ptr<QRubberBand> outline;
};
