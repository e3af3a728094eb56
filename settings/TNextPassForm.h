#pragma once

// Asks for the password of an existing contact-list file and has the file
// loaded with it; the contact list decides whether it was right. Shown by
// the contact list whenever a password is needed.
// A modeless window that stays on top, created hidden at program start.

#include <QDialog>

class QLineEdit;
class QToolButton;
class TCntListForm;
struct TSharedState;

class TNextPassForm : public QDialog {
 public:
  TNextPassForm(TCntListForm& CntListForm, TSharedState& Shared, QWidget* Parent = nullptr);

  // Ok: the password in Edit1 becomes ContactListPassword and the file is
  // loaded with it; the window closes whether it was right or not.
  void SpeedButton1Click();
  // Cancel.
  void SpeedButton2Click();
  // The Enter key in Edit1 acts as Ok.
  void Edit1KeyDown();

  QLineEdit* Edit1;  // masked, at most 24 characters
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;

 private:
  TCntListForm& CntListForm;
  TSharedState& Shared;
};
