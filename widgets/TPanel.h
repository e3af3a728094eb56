#pragma once

// A panel that places its children the way the window's definition does:
// each registered child has an alignment (top, bottom, left, right, fill) and
// takes its strip of the space that the children before it left, in the
// order alTop, alBottom, alLeft, alRight, alClient and, within one
// alignment, in the order of registration (the first alTop child is the
// topmost, the first alBottom child the lowest). Children that are not
// registered keep the positions they are given. The panel draws up to two
// one-pixel bevels, which take their width from the space inside.
// Used by the main window's layout for every panel.

#include <QFrame>
#include <vector>

enum class TAlign { alTop, alBottom, alLeft, alRight, alClient };
enum class TBevel { bvNone, bvLowered, bvRaised };

class TPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TPanel(QWidget* parent = nullptr, TBevel outer = TBevel::bvNone,
                  TBevel inner = TBevel::bvNone);

  // Registers child (or moves it to the end of its new alignment's order)
  // and places every child again at once.
  void SetAlign(QWidget* child, TAlign align);
  // The alignment of a registered child; false when child is not registered.
  bool AlignOf(const QWidget* child, TAlign& align) const;
  struct Entry {
    QWidget* Child;
    TAlign Align;
  };
  // The registered children in placing order.
  std::vector<Entry> AlignedChildren() const;

  // Places the registered visible children inside the bevels, and the
  // children of any nested TPanel.
  void Realign();
  // The space inside the bevels.
  QRect InnerRect() const;

  void SetColor(const QColor& color);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<Entry> entries;  // in order of registration
  TBevel bevelOuter;
  TBevel bevelInner;
  bool realigning = false;
};
