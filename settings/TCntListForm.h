#pragma once

// The contact list: the station's own call signs, its groups and the
// persons it can address, each with an iD word (the key word of addressed
// traffic) and a comment, kept enciphered in "ContactList.vcl" in StartDir
// (settings/contacts). From its tables it builds the main window's address
// selectors and the key-word lists that the frame builder, the decoder and
// the transmit controls read by selector index. It decides when the
// password must be asked for; the password windows ask and call back.
//
// A modeless window (not on top), created hidden at program start; program
// start runs ResetAddressLists and FormShow directly. It owns the
// compressor of its file. It reaches the main window only through
// TMainWindowLink.

#include <QDialog>
#include <array>
#include <filesystem>
#include <string>

#include "settings/TMainWindowLink.h"
#include "settings/compress/TPackCoder.h"
#include "settings/contacts/ContactTable.h"

class QToolButton;
class TContactGrid;
class TFirstPassForm;
class TNextPassForm;
struct TSharedState;

class TCntListForm : public QDialog {
 public:
  TCntListForm(TMainWindowLink& MainWindow, TSharedState& Shared, QWidget* Parent = nullptr);
  ~TCntListForm() override;

  // The password windows, created after this one.
  void AttachPasswordForms(TNextPassForm& Next, TFirstPassForm& First);

  // The three selectors and key-word lists down to their first entry.
  void ResetAddressLists();
  // The password flow of a showing; program start runs it while hidden.
  void FormShow();
  // Reads the file with ContactListPassword into the tables, selectors and
  // key-word lists. A wrong password says so and changes nothing; a damaged
  // file throws and changes nothing. Either way PasswordAccepted is cleared.
  void LoadContactList();
  // Writes the tables to the file with ContactListPassword and rebuilds the
  // selectors of the edited tables.
  void SaveContactList();
  // SaveContactList with Password, which becomes ContactListPassword only
  // when the file was written.
  void SaveContactListWith(const std::string& Password);
  // DefaultPasswordInUse, kept in step with the settings key "DefWord";
  // false when the settings file could not be written (reported).
  bool SetDefaultPasswordInUse(bool InUse);

  void FormActivate();
  void FormClose();
  // The main window closes while this one may be open. Asking (the operator
  // closes it), this window closes as by its own close: the edits are saved
  // under the accepted password, and a new list without one shows the
  // password window; false then, so that the program stays open for the
  // operator to give one. Not asking (a signal's close), the edits are
  // saved when the password is accepted, nothing is shown, and a save that
  // fails is told on the standard error.
  bool CloseWithMainWindow(bool Asking);
  void sbChangePassClick();
  void sgCallSignKeyDown();
  void sgGropKeyDown();
  void sgForKeyDown();

  // Closing the window (its close box, Escape) runs FormClose.
  void reject() override;

  TContactGrid* sgCallSign;  // 128 rows, header included
  TContactGrid* sgGrop;      // 512 rows
  TContactGrid* sgFor;       // 512 rows
  QToolButton* sbChangePass;

  TPackCoder ContactListCompressor;
  bool ContactListLoaded = false;  // loaded once; never cleared
  bool CallSignEdited = false;     // a key pressed in the table since its selector was rebuilt
  bool GroupEdited = false;
  bool PersonalEdited = false;

 protected:
  void showEvent(QShowEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  enum class TLoadOutcome { NoFile, WrongPassword, Loaded };

  TLoadOutcome LoadFile();
  std::filesystem::path FilePath() const;
  bool FileExists() const;
  // Table t's selector and key-word list from Table; the number of items.
  std::size_t RebuildAddressList(std::size_t t, const TContactTable& Table);
  void ShowPasswordEntry();
  bool AnyTableEdited() const;

  TMainWindowLink& MainWindow;
  TSharedState& Shared;
  std::array<TContactGrid*, 3> Grids;
  std::array<bool*, 3> EditedFlags;
  TNextPassForm* NextPassForm = nullptr;
  TFirstPassForm* FirstPassForm = nullptr;
};
