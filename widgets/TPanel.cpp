/*
 * Places registered children in strips of the space inside the bevels: Realign walks them in
 * alignment order, each visible child cutting its strip from a free rectangle, and then realigns
 * any child that is itself a TPanel. Resizes lead to Realign, and so does a registered child being
 * shown or hidden, seen through the event filter that SetAlign installs.
 */
#include "widgets/TPanel.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace {

// The order in which the alignments take their strips.
constexpr TAlign PlacingOrder[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight,
                                   TAlign::alClient};

// Each bevel present takes one pixel from every side.
int BevelCount(TBevel outer, TBevel inner) {
  return (outer != TBevel::bvNone ? 1 : 0) + (inner != TBevel::bvNone ? 1 : 0);
}

// One-pixel frame: light on top and left for a raised bevel, dark there for
// a lowered one.
void DrawBevel(QPainter& p, QRect r, TBevel bevel, const QPalette& palette) {
  if (bevel == TBevel::bvNone) return;
  const QColor light = palette.color(QPalette::Light);
  const QColor dark = palette.color(QPalette::Dark);
  const QColor topLeft = bevel == TBevel::bvRaised ? light : dark;
  const QColor bottomRight = bevel == TBevel::bvRaised ? dark : light;
  p.setPen(topLeft);
  p.drawLine(r.left(), r.top(), r.right(), r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom());
  p.setPen(bottomRight);
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

}  // namespace

TPanel::TPanel(QWidget* parent, TBevel outer, TBevel inner)
    : QFrame(parent), bevelOuter(outer), bevelInner(inner) {
  setAutoFillBackground(true);
}

// A child registered again goes to the end of the list and keeps the one event filter installed at
// its first registration.
void TPanel::SetAlign(QWidget* child, TAlign align) {
  const auto known = std::find_if(entries.begin(), entries.end(),
                                  [child](const Entry& e) { return e.Child == child; });
  if (known != entries.end()) {
    entries.erase(known);
  } else {
    child->installEventFilter(this);
  }
  entries.push_back({child, align});
  Realign();
}

bool TPanel::AlignOf(const QWidget* child, TAlign& align) const {
  for (const Entry& e : entries) {
    if (e.Child == child) {
      align = e.Align;
      return true;
    }
  }
  return false;
}

// With A and B alTop and C alLeft, registered in the order C, A, B, the result is A, B, C.
std::vector<TPanel::Entry> TPanel::AlignedChildren() const {
  std::vector<Entry> children;
  for (const TAlign a : PlacingOrder) {
    for (const Entry& e : entries) {
      if (e.Align == a) children.push_back(e);
    }
  }
  return children;
}

QRect TPanel::InnerRect() const {
  const int b = BevelCount(bevelOuter, bevelInner);
  return rect().adjusted(b, b, -b, -b);
}

void TPanel::Realign() {
  // A Realign reached while one is already running on this panel returns at once.
  if (realigning) return;
  realigning = true;
  QRect free = InnerRect();
  for (const auto& [child, align] : AlignedChildren()) {
    if (child->isHidden()) continue;
    QRect r;
    switch (align) {
      case TAlign::alTop:
        // Top strips take the whole free width and the child's own height.
        r = QRect(free.left(), free.top(), free.width(), child->height());
        free.setTop(free.top() + child->height());
        break;
      case TAlign::alBottom:
        // bottom() is inclusive: a free bottom of 99 and a 20 pixel child give the strip 80..99,
        // leaving 79 as the free bottom.
        r = QRect(free.left(), free.bottom() + 1 - child->height(), free.width(), child->height());
        free.setBottom(free.bottom() - child->height());
        break;
      case TAlign::alLeft:
        r = QRect(free.left(), free.top(), child->width(), free.height());
        free.setLeft(free.left() + child->width());
        break;
      case TAlign::alRight:
        r = QRect(free.right() + 1 - child->width(), free.top(), child->width(), free.height());
        free.setRight(free.right() - child->width());
        break;
      case TAlign::alClient:
        // The fill child takes what is left; a second alClient child would get the same rectangle.
        r = free;
        break;
    }
    child->setGeometry(r);
    if (auto* panel = qobject_cast<TPanel*>(child)) panel->Realign();
  }
  realigning = false;
}

void TPanel::SetColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::Window, color);
  setPalette(p);
}

void TPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Realign();
}

void TPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  QRect r = rect();
  DrawBevel(p, r, bevelOuter, palette());
  // The inner bevel steps one pixel in only when an outer one is drawn.
  if (bevelOuter != TBevel::bvNone) r.adjust(1, 1, -1, -1);
  DrawBevel(p, r, bevelInner, palette());
}

bool TPanel::eventFilter(QObject* watched, QEvent* event) {
  // A registered child shown or hidden gives up or takes its strip.
  if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
    Realign();
  }
  return QFrame::eventFilter(watched, event);
}
