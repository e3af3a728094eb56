#pragma once

// The contact list: own call signs, groups and persons with their key
// words, stored enciphered in "ContactList.vcl"; fills the main window's
// address selectors and the key-word lists.
// A modeless window created hidden at program start; it reaches the main
// window only through TMainWindowLink.

#include <QDialog>

class TMainWindowLink;
struct TSharedState;

class TCntListForm : public QDialog {
 public:
  TCntListForm(TMainWindowLink& MainWindow, TSharedState& Shared, QWidget* Parent = nullptr);

  // The three selectors and key-word lists down to their first entry.
  void ResetAddressLists();
  // The password flow of a showing; program start runs it while hidden.
  void FormShow();
  void LoadContactList();
  void SaveContactList();

 private:
  [[maybe_unused]] TMainWindowLink& MainWindow;
  [[maybe_unused]] TSharedState& Shared;
};
