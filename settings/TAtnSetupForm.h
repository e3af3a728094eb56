#pragma once

// The nine autoanswer texts, one of them selected: the selected text is the
// body of automatic answers (AnswerText) and the hint of the main window's
// "Autoanswer" button. A modeless window created hidden at program start;
// it reaches the main window only through TMainWindowLink.

#include <QDialog>
#include <array>

class QLineEdit;
class QRadioButton;
class TMainWindowLink;
struct TSharedState;

class TAtnSetupForm : public QDialog {
 public:
  TAtnSetupForm(TMainWindowLink& MainWindow, TSharedState& Shared, QWidget* Parent = nullptr);

  // Edit1 .. Edit9 (at most 128 characters) and RadioButton1 .. RadioButton9
  // beside them; exactly one radio button is checked.
  std::array<QLineEdit*, 9> Edits;
  std::array<QRadioButton*, 9> RadioButtons;

  // Checks the radio button numbered AnswerIndex and applies it.
  void SelectAnswer();
  void RadioButton1Click();
  void Edit1Change();

 private:
  [[maybe_unused]] TMainWindowLink& MainWindow;
  [[maybe_unused]] TSharedState& Shared;
};
