#pragma once

// The nine preset texts that the main window's buttons "T1" to "T9" append
// to the message being written (their hints show the texts). Its caption,
// set at creation, is also the program's single-instance marker. A modeless
// window created hidden at program start; it reaches the main window only
// through TMainWindowLink.

#include <QDialog>
#include <array>

class QLineEdit;
class TMainWindowLink;
struct TSharedState;

class TPresetForm : public QDialog {
 public:
  TPresetForm(TMainWindowLink& MainWindow, TSharedState& Shared, QWidget* Parent = nullptr);

  // Edit1 .. Edit9, at most 100 characters each: the text of button N.
  std::array<QLineEdit*, 9> Edits;

  // The change handler of all nine edits: every edit's text to its button's
  // hint and to the options (Options.T).
  void Edit1Change();
  // The edits take the texts of the options, each change running the
  // handler.
  void ShowStoredTexts();

 private:
  TMainWindowLink& MainWindow;
  TSharedState& Shared;
};
