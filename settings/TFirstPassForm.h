#pragma once

// Sets a new contact-list password, or goes back to the default one, and
// has the file written with it at once. Shown by the contact list's "Change
// Password", and when entries typed into a list without a file would
// otherwise be dropped.
// A modeless window that stays on top, created hidden at program start.

#include <QDialog>

class QLineEdit;
class QToolButton;
class TCntListForm;
struct TSharedState;

class TFirstPassForm : public QDialog {
 public:
  TFirstPassForm(TCntListForm& CntListForm, TSharedState& Shared, QWidget* Parent = nullptr);

  void FormShow();
  // The change handler of both edits: Ok is enabled exactly when the two
  // texts are equal and not empty.
  void Edit1Change();
  // The Enter key in Edit2 acts as Ok when Ok is enabled, and refuses two
  // empty edits as Ok would.
  void Edit2KeyDown();
  // Ok: two equal texts become the password and the file is written with
  // it; an empty password is refused.
  void SpeedButton1Click();
  // Cancel: nothing changes.
  void SpeedButton2Click();
  // Default: the default password, and the file written with it.
  void SpeedButton3Click();

  QLineEdit* Edit1;  // masked, at most 24 characters
  QLineEdit* Edit2;
  QToolButton* SpeedButton1;
  QToolButton* SpeedButton2;
  QToolButton* SpeedButton3;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  bool BothEmpty() const;
  bool StoreDefaultInUseFirst();

  TCntListForm& CntListForm;
  TSharedState& Shared;
};
