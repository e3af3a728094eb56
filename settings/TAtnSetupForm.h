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

  // Checks the radio button numbered AnswerIndex (any other value leaves
  // the buttons as they are) and applies the selection.
  void SelectAnswer();
  // The edits take the answer texts of the options (Options.A), each change
  // running its handler.
  void ShowStoredTexts();
  // The checked answer's edit red, the others grey; AnswerIndex and
  // AnswerText follow.
  void RadioButton1Click();
  // AnswerText is the checked answer's text, or NoAnswerText for an empty
  // one; it is also the hint of "Autoanswer" (none for NoAnswerText).
  void Edit1Change();
  // The checked answer's edit takes the focus, the caret after its text.
  void FormShow();

  // Runs FormShow once the dialog has been shown: after the focus the
  // dialog gives its focus widget on showing, which would select the text.
  void setVisible(bool Visible) override;

 private:
  // The index of the checked radio button; -1 when none is.
  int CheckedAnswer() const;

  TMainWindowLink& MainWindow;
  TSharedState& Shared;
};
