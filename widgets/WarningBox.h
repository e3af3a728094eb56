#pragma once

// The warning dialogs with an OK button, captioned "Warning", in which the
// windows tell the user of a refusal ("Wrong Password.") or of a failure.
// Text given as std::string is Windows-1251.

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <string>

class QWidget;

// Modal: waits for the answer. Without a parent the box belongs to the
// active window.
void ShowWarning(const std::string& Text, QWidget* Parent = nullptr);

// Shows a box that waits for no answer above the window of Owner, its
// parent: at once while that window is on the screen (or hidden), else,
// while it is being shown and not yet up, as soon as the window system
// shows it, so that the window does not come up over the box.
void ShowAbove(QWidget& Box, QWidget* Owner);

// Box, with an OK button, for the window of Owner, its parent: modal, so
// that it waits for the answer; but while that window is being shown and
// not yet up, a copy of it that waits for no answer comes up over the
// window once it is there (the window comes up only once its first show
// handler is over, so a box that waited there would lie under it).
void ShowModal(QMessageBox& Box, QWidget* Owner);

// One box that waits for no answer, for failures that may come while no
// one is at the station or before the main window is up: while the
// operator has not closed it, a new failure only changes its text. A
// warning unless another icon and caption are given.
class TLatestWarning {
 public:
  TLatestWarning() = default;
  TLatestWarning(QMessageBox::Icon icon, const QString& caption) : Icon(icon), Caption(caption) {}

  // The box is open: the operator has not closed it yet.
  bool Showing() const { return !Box.isNull(); }
  void Show(QWidget* Parent, const QString& Text);

 private:
  QMessageBox::Icon Icon = QMessageBox::Warning;
  QString Caption = QStringLiteral("Warning");
  QPointer<QMessageBox> Box;
};
