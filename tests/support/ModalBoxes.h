#pragma once

// Answers the message boxes that a test's windows show, as an operator
// would: while the object lives, every box that becomes the active modal
// window has its caption and text recorded in Titles and Texts and is
// answered with Answer (its default button when Answer is NoButton, else
// its escape button). Works inside the boxes' own event loops, so a
// handler that shows a box returns.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// The texts of the boxes that wait for no answer and are shown now, but
// "Can`t open mixer.", which every window on the tests' sound devices shows.
inline QStringList ShownWarnings() {
  QStringList texts;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(widget);
        box && box->isVisible() && !box->isModal() &&
        box->text() != QStringLiteral("Can`t open mixer."))
      texts << box->text();
  return texts;
}

class ModalBoxes {
 public:
  explicit ModalBoxes(QMessageBox::StandardButton answer = QMessageBox::NoButton) : Answer(answer) {
    Timer.setInterval(20);
    QObject::connect(&Timer, &QTimer::timeout, [this] { AnswerBox(); });
    Timer.start();
  }

  QMessageBox::StandardButton Answer;
  QStringList Titles;
  QStringList Texts;

 private:
  void AnswerBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    Titles << box->windowTitle();
    Texts << box->text();
    QAbstractButton* button = Answer != QMessageBox::NoButton ? box->button(Answer) : nullptr;
    if (button == nullptr) button = box->defaultButton();
    if (button == nullptr) button = box->escapeButton();
    if (button != nullptr) {
      button->click();
    } else {
      box->done(0);
    }
  }

  QTimer Timer;
};
