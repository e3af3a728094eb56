/*
 * Resizes, by dragging a bar registered in its TPanel, the neighbour the bar touches. The press
 * finds that control by geometry and records the start size, the start position and an upper
 * bound. Each move clamps the proposed size and asks CanResize, then either applies the size and
 * realigns the panel (live) or moves a rubber band. The release applies any pending size. control
 * is set only from a press that found a neighbour until the release, and the move and release
 * handlers do nothing without it.
 */
#include "widgets/TSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <algorithm>

#include "widgets/TPanel.h"

TSplitter::TSplitter(TPanel* parent, bool liveResize)
    : QWidget(parent), panel(parent), live(liveResize) {}

TSplitter::~TSplitter() = default;

// An unregistered bar counts as horizontal.
bool TSplitter::Horizontal() const {
  TAlign a = TAlign::alLeft;
  panel->AlignOf(this, a);
  return a == TAlign::alLeft || a == TAlign::alRight;
}

QWidget* TSplitter::ResizedControl() const {
  TAlign mine = TAlign::alLeft;
  if (!panel->AlignOf(this, mine)) return nullptr;
  const QRect g = geometry();
  for (const auto& [c, a] : panel->AlignedChildren()) {
    if (c == this || c->isHidden() || a != mine) continue;
    const QRect r = c->geometry();
    // The neighbour's edge must be the pixel next to the bar on the bar's side: for an alLeft bar
    // at x 200, that is a control whose right() is 199.
    const bool touches = (mine == TAlign::alLeft && r.right() + 1 == g.left()) ||
                         (mine == TAlign::alRight && r.left() == g.right() + 1) ||
                         (mine == TAlign::alTop && r.bottom() + 1 == g.top()) ||
                         (mine == TAlign::alBottom && r.top() == g.bottom() + 1);
    if (touches) return c;
  }
  return nullptr;
}

int TSplitter::ClampedSize(int proposed) const {
  const bool h = Horizontal();
  const int controlMin = h ? control->minimumWidth() : control->minimumHeight();
  const int controlMax = h ? control->maximumWidth() : control->maximumHeight();
  // The upper bound is raised to the lower one when it is below it, as std::clamp needs: MinSize
  // 30, a control minimum of 50 and maxSize 20 give the range 50..50.
  return std::clamp(proposed, std::max(MinSize, controlMin),
                    std::max(std::max(MinSize, controlMin), std::min(maxSize, controlMax)));
}

void TSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  control = ResizedControl();
  if (control == nullptr) return;
  const bool h = Horizontal();
  startSize = h ? control->width() : control->height();
  const QPoint pos = mapToParent(event->position().toPoint());
  startPos = h ? pos.x() : pos.y();
  // Room: the panel's inside less every other visible strip of the same
  // direction and the minimum of what fills the rest.
  const QRect inner = panel->InnerRect();
  int room = h ? inner.width() : inner.height();
  int fillMin = 0;
  for (const auto& [c, a] : panel->AlignedChildren()) {
    if (c->isHidden()) continue;
    const bool sameDirection = h ? (a == TAlign::alLeft || a == TAlign::alRight)
                                 : (a == TAlign::alTop || a == TAlign::alBottom);
    if (sameDirection && c != control) room -= h ? c->width() : c->height();
    if (a == TAlign::alClient) fillMin = h ? c->minimumWidth() : c->minimumHeight();
  }
  // Inside 600 wide, a 100 pixel alLeft pane, this 4 pixel bar and no fill minimum give 600 - 104
  // - 30 = 466.
  maxSize = room - std::max(MinSize, fillMin);
  pendingSize = startSize;
  appliedSize = startSize;
  if (!live) {
    outline = std::make_unique<QRubberBand>(QRubberBand::Line, panel);
    outline->setGeometry(geometry());
    outline->show();
  }
}

void TSplitter::mouseMoveEvent(QMouseEvent* event) {
  if (control == nullptr) return;
  TAlign a = TAlign::alLeft;
  panel->AlignOf(this, a);
  const bool h = Horizontal();
  const QPoint pos = mapToParent(event->position().toPoint());
  const int delta = (h ? pos.x() : pos.y()) - startPos;
  // A bar right of or above its control grows it when moved away from it.
  const int grow = (a == TAlign::alLeft || a == TAlign::alTop) ? delta : -delta;
  int newSize = ClampedSize(startSize + grow);
  bool accept = true;
  emit CanResize(newSize, accept);
  if (!accept) return;
  pendingSize = newSize;
  if (live) {
    // A live bar reports every step, as the panes follow the mouse.
    if (pendingSize != appliedSize) {
      Apply(pendingSize);
      emit Moved();
    }
  } else {
    // Growing the control of an alRight or alBottom bar by 10 gives shift -10, which moves the
    // outline left or up.
    const int shift = (a == TAlign::alLeft || a == TAlign::alTop) ? pendingSize - startSize
                                                                  : startSize - pendingSize;
    outline->setGeometry(geometry().translated(h ? shift : 0, h ? 0 : shift));
  }
}

void TSplitter::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || control == nullptr) return;
  outline.reset();
  // A live drag has applied each accepted step, so for a live bar moved is false here and Moved is
  // not sent again.
  const bool moved = pendingSize != appliedSize;
  if (moved) Apply(pendingSize);
  control = nullptr;
  if (moved) emit Moved();
}

void TSplitter::enterEvent(QEnterEvent*) {
  setCursor(Horizontal() ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void TSplitter::Apply(int newSize) {
  appliedSize = newSize;
  if (Horizontal()) {
    control->resize(newSize, control->height());
  } else {
    control->resize(control->width(), newSize);
  }
  panel->Realign();
}

void TSplitter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
}
