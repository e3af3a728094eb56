#pragma once

// An LED bar: a row or column of segments in three colour zones, lit from
// the left (horizontal) or from the bottom (vertical) in proportion to
// Position / Max. The main window's input level meter is one. Setting the
// position repaints only the segments, the fast path for about twelve level
// updates a second.

#include <QColor>
#include <QWidget>

enum class TLedDisplayOrientation { loHorizontal = 0, loVertical = 1 };

class TLedDisplay : public QWidget {
  Q_OBJECT

 public:
  explicit TLedDisplay(QWidget* parent = nullptr);

  TLedDisplayOrientation Orientation() const { return orientation; }
  bool Ctl3D() const { return ctl3D; }
  int Spacing() const { return spacing; }
  int Max() const { return max; }
  int Position() const { return position; }
  int BlockACount() const { return blockACount; }
  int BlockBCount() const { return blockBCount; }
  int BlockCCount() const { return blockCCount; }
  QColor ActiveColor1() const { return activeColor1; }
  QColor ActiveColor2() const { return activeColor2; }
  QColor ActiveColor3() const { return activeColor3; }
  QColor DeadColor1() const { return deadColor1; }
  QColor DeadColor2() const { return deadColor2; }
  QColor DeadColor3() const { return deadColor3; }

  // These repaint the whole control when the value changes.
  void SetOrientation(TLedDisplayOrientation value);
  void SetCtl3D(bool value);
  void SetSpacing(int value);
  void SetMax(int value);
  // Values below 1 are stored as 1.
  void SetBlockACount(int value);
  void SetBlockBCount(int value);
  void SetBlockCCount(int value);
  // Repaints, when the value changes, only the segments that turn on or
  // off.
  void SetPosition(int value);
  // The colours repaint the segments whether or not they changed.
  void SetActiveColor1(const QColor& value);
  void SetActiveColor2(const QColor& value);
  void SetActiveColor3(const QColor& value);
  void SetDeadColor1(const QColor& value);
  void SetDeadColor2(const QColor& value);
  void SetDeadColor3(const QColor& value);

  // Repaints every segment, lit or unlit, without erasing or drawing frames.
  void PaintLEDs();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int SegmentCount() const { return blockACount + blockBCount + blockCCount; }
  int LitCount();
  // Segment j, counted from the origin (left or bottom); right and bottom
  // edges exclusive as the rectangle's size says.
  QRect SegmentRect(int j) const;
  QColor SegmentColor(int j, bool lit) const;
  void Paint(QPainter& p);
  void PaintSegments(QPainter& p);
  void PaintFrames(QPainter& p);
  void SetBlockCount(int& field, int value);

  TLedDisplayOrientation orientation = TLedDisplayOrientation::loVertical;
  bool ctl3D = true;
  int spacing = 2;   // pixels of each cell left as a gap
  int max = 10;      // full-scale value
  int position = 0;  // current value
  int blockACount = 7;
  int blockBCount = 3;
  int blockCCount = 1;
  QColor activeColor1{0, 255, 0};
  QColor activeColor2{255, 255, 0};
  QColor activeColor3{255, 0, 0};
  QColor deadColor1{0, 128, 0};
  QColor deadColor2{128, 128, 0};
  QColor deadColor3{128, 0, 0};
};
