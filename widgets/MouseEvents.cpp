/*
 * Attaches mouse handlers to controls through MouseFilter, an event filter made a child of the
 * context object so that Qt deletes it with that object. The filter passes each press, release and
 * double click on its control to an action; the three functions differ only in which of these
 * events their action turns into a call.
 */
#include "widgets/MouseEvents.h"

#include <QMouseEvent>
#include <QWidget>

namespace {

// Hands Control's mouse button events to Act; lives as long as its context.
class MouseFilter : public QObject {
 public:
  using Action = std::function<void(QWidget&, const QMouseEvent&)>;

  MouseFilter(QWidget* control, QObject* context, Action act)
      : QObject(context), Control(control), Act(std::move(act)) {
    control->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == Control &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick))
      Act(*Control, static_cast<const QMouseEvent&>(*event));
    // Returning false lets the control handle the event as well.
    return false;
  }

 private:
  QWidget* Control;
  Action Act;
};

}  // namespace

void OnMousePress(QWidget* Control, QObject* Context,
                  std::function<void(Qt::MouseButton)> Handler) {
  new MouseFilter(Control, Context, [handler = std::move(Handler)](QWidget&, const QMouseEvent& e) {
    if (e.type() == QEvent::MouseButtonPress) handler(e.button());
  });
}

void OnMouseClick(QWidget* Control, QObject* Context, std::function<void()> Handler) {
  new MouseFilter(Control, Context,
                  [handler = std::move(Handler), pressed = false](QWidget& control,
                                                                  const QMouseEvent& e) mutable {
                    if (e.button() != Qt::LeftButton) return;
                    if (e.type() == QEvent::MouseButtonPress) pressed = true;
                    // A release counts only after a left press that this filter saw, and only
                    // inside the control's rectangle, so pressing elsewhere or dragging off before
                    // releasing calls nothing.
                    if (e.type() != QEvent::MouseButtonRelease || !pressed) return;
                    pressed = false;
                    if (control.rect().contains(e.position().toPoint())) handler();
                  });
}

void OnDoubleClick(QWidget* Control, QObject* Context, std::function<void()> Handler) {
  new MouseFilter(Control, Context, [handler = std::move(Handler)](QWidget&, const QMouseEvent& e) {
    if (e.type() == QEvent::MouseButtonDblClick && e.button() == Qt::LeftButton) handler();
  });
}
