#include "widgets/WarningBox.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

#include "widgets/Cp1251.h"

namespace {

// Not made the active window: the box waits for no answer, and the keys
// typed meanwhile are still the window's.
void ShowNow(QWidget& Box) {
  Box.setAttribute(Qt::WA_ShowWithoutActivating);
  Box.show();
  Box.raise();
}

// Shows its box, whose child it is, once the window it watches is first
// exposed, and goes.
class TShowWhenExposed final : public QObject {
 public:
  TShowWhenExposed(QWidget& box, QWindow& window) : QObject(&box), Box(box) {
    setObjectName(Name());
    window.installEventFilter(this);
  }

  // The box has one already.
  static bool Waiting(const QWidget& box) {
    return box.findChild<QObject*>(Name(), Qt::FindDirectChildrenOnly) != nullptr;
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Expose && static_cast<QWindow*>(Watched)->isExposed()) {
      Watched->removeEventFilter(this);
      ShowNow(Box);
      deleteLater();
    }
    return false;
  }

 private:
  static QString Name() { return QStringLiteral("ShowWhenExposed"); }

  QWidget& Box;
};

}  // namespace

void ShowWarning(const std::string& Text, QWidget* Parent) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), FromCp1251(Text),
                  QMessageBox::Ok, Parent ? Parent : QApplication::activeWindow());
  box.exec();
}

// A window is being shown from its show() until the window system has put
// it on the screen: its first show handler runs in between. Its handle
// then, else none.
QWindow* ComingUp(QWidget* Owner) {
  QWidget* window = Owner != nullptr ? Owner->window() : nullptr;
  QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
  const bool comingUp =
      handle != nullptr && window->isVisible() && !window->isMinimized() && !handle->isExposed();
  return comingUp ? handle : nullptr;
}

void ShowAbove(QWidget& Box, QWidget* Owner) {
  QWindow* handle = ComingUp(Owner);
  if (handle == nullptr) {
    ShowNow(Box);
  } else if (!TShowWhenExposed::Waiting(Box)) {
    new TShowWhenExposed(Box, *handle);  // the box's child
  }
}

void ShowModal(QMessageBox& Box, QWidget* Owner) {
  if (ComingUp(Owner) == nullptr) {
    Box.exec();
    return;
  }
  // The window can come up only once its first show is over, so nothing
  // there may wait for a box: this one waits for no answer.
  auto* shown = new QMessageBox(Box.icon(), Box.windowTitle(), Box.text(), QMessageBox::Ok, Owner);
  shown->setObjectName(Box.objectName());
  shown->setAttribute(Qt::WA_DeleteOnClose);
  shown->setModal(false);
  ShowAbove(*shown, Owner);
}

void TLatestWarning::Show(QWidget* Parent, const QString& Text) {
  if (!Box) {
    Box = new QMessageBox(Icon, Caption, Text, QMessageBox::Ok, Parent);
    Box->setAttribute(Qt::WA_DeleteOnClose);
    Box->setModal(false);
  }
  Box->setText(Text);
  ShowAbove(*Box, Parent);
}
