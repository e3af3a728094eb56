#pragma once

// What the contact-list window's and the password windows' tests share: the
// three windows over a fake main window, a shared state whose StartDir and
// settings file lie in a fresh temporary folder, the file on disk, typing
// into the tables as a user does, and the message boxes that appear.

#include <QTest>

#include <unistd.h>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "coding/Crc32.h"
#include "settings/TCntListForm.h"
#include "settings/TContactGrid.h"
#include "settings/TFirstPassForm.h"
#include "settings/TNextPassForm.h"
#include "settings/compress/TPackCoder.h"
#include "settings/contacts/ContactListFile.h"
#include "settings/contacts/ContactTable.h"
#include "shared/SharedState.h"
#include "tests/support/ContactListSupport.h"
#include "tests/support/FakeMainWindowLink.h"
#include "widgets/Cp1251.h"

// 24 characters, as the network keys file gives it.
inline const std::string DefaultPassword = "default-password-24-char";

// Closes every message box that appears while it lives, noting "caption:
// text" of each.
class BoxWatcher {
 public:
  BoxWatcher() {
    QObject::connect(&Timer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Seen << box->windowTitle() + QStringLiteral(": ") + box->text();
        box->accept();
      }
    });
    Timer.start(5);
  }
  QStringList Seen;

 private:
  QTimer Timer;
};

struct ContactListWindows {
  std::filesystem::path Folder;
  TSharedState Shared;
  FakeMainWindowLink Link;
  std::unique_ptr<TCntListForm> CntList;
  std::unique_ptr<TFirstPassForm> FirstPass;
  std::unique_ptr<TNextPassForm> NextPass;

  // DefaultInUse as "DefWord" of the last exit; Ini, when given, is the
  // settings file's text.
  explicit ContactListWindows(bool DefaultInUse, const std::string& Ini = "") {
    static int count = 0;
    Folder = std::filesystem::temp_directory_path() /
             ("orme-cntlist-" + std::to_string(getpid()) + "-" + std::to_string(++count));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    if (!Ini.empty()) std::ofstream(Folder / "Ormel.ini", std::ios::binary) << Ini;
    Shared.StartDir = Folder;
    Shared.IniFile.Open(Folder / "Ormel.ini");
    Shared.NetworkKeys.DefaultContactListPassword = DefaultPassword;
    Shared.DefaultPasswordInUse = DefaultInUse;
    Link.Shared = &Shared;
    CntList = std::make_unique<TCntListForm>(Link, Shared);
    FirstPass = std::make_unique<TFirstPassForm>(*CntList, Shared);
    NextPass = std::make_unique<TNextPassForm>(*CntList, Shared);
    CntList->AttachPasswordForms(*NextPass, *FirstPass);
  }
  ~ContactListWindows() {
    NextPass.reset();
    FirstPass.reset();
    CntList.reset();
    std::filesystem::remove_all(Folder);
  }

  std::filesystem::path File() const { return Folder / ContactListFileName; }
  bool FileExists() const { return std::filesystem::exists(File()); }

  void WriteFile(const std::string& bytes) const {
    std::ofstream(File(), std::ios::binary) << bytes;
  }
  std::string FileBytes() const {
    std::ifstream in(File(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string IniText() const {
    std::ifstream in(Folder / "Ormel.ini", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Program start: the main window's first show.
  void Start() {
    CntList->ResetAddressLists();
    CntList->FormShow();
  }

  const std::vector<std::string>& Items(TAddressSelector which) {
    return Link.Selector(which).Items;
  }
  int Index(TAddressSelector which) { return Link.Selector(which).Index; }
};

// Opens the cell's editor with F2, types Text and ends with Enter, as a user
// does.
inline void TypeIntoCell(TContactGrid* grid, int row, int column, const QString& text) {
  grid->setCurrentCell(row, column);
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = grid->findChild<QLineEdit*>();
  QVERIFY(editor != nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

inline std::string CellText(TContactGrid* grid, int row, int column) {
  const QTableWidgetItem* cell = grid->item(row, column);
  return cell == nullptr ? std::string() : ToCp1251(cell->text());
}

// Types into the password edit and presses Enter in it.
inline void EnterPassword(QLineEdit* edit, const QString& password) {
  edit->clear();
  QTest::keyClicks(edit, password);
  QTest::keyClick(edit, Qt::Key_Return);
  QCoreApplication::processEvents();
}

// The file of Tables under Password, as the window writes it.
inline std::string FileOf(const TContactTables& tables, const std::string& password) {
  TPackCoder coder;
  return EncipherContactList(ListingText(tables), password, coder);
}

// Plain enciphered under Password as the file is, without any of its checks.
inline std::string Enciphered(const std::string& plain, const std::string& password) {
  return ContactFileCipher(plain, password, true);
}

// The tables that File holds under Password, or none when it does not open.
inline std::optional<TContactTables> TablesOf(const std::string& file,
                                              const std::string& password) {
  TPackCoder coder;
  const auto lines = DecipherContactList(file, password, coder);
  if (!lines) return std::nullopt;
  TContactTables tables = EmptyContactTables();
  ApplyListing(tables, *lines);
  return tables;
}
