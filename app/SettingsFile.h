#pragma once

// The program's life cycle on the main window's side and the settings file
// "Ormel.ini": what the window does at its creation (before the other
// windows exist), at its first show (all windows exist), at every attempt
// to close and at its destruction; every key of the file with its default,
// and when it is read and written; the message folders. It calls the
// handlers of the other rooms and dialogs in the order start-up and
// shut-down need. Owned by TMainModemForm.

#include <QObject>
#include <filesystem>

class TMainModemForm;

class SettingsFile : public QObject {
 public:
  explicit SettingsFile(TMainModemForm& Form);

  void FormCreate();
  void FormShow();
  void FormCloseQuery(bool& CanClose);
  void FormDestroy();

  std::filesystem::path InBoxFolder;  // StartDir/InBox: received files

 private:
  [[maybe_unused]] TMainModemForm& Form;
};
