// The contact list inside the program: its load fills the main window's own
// address selectors (the user sees the entries there), and the password
// window it asks with is the program's one.

#include <QTest>

#include <unistd.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/MainFormControls.h"
#include "app/ModemWindows.h"
#include "settings/TCntListForm.h"
#include "settings/TContactGrid.h"
#include "settings/TFirstPassForm.h"
#include "settings/TNextPassForm.h"
#include "settings/compress/TPackCoder.h"
#include "settings/contacts/ContactListFile.h"
#include "settings/contacts/ContactTable.h"
#include "shared/SharedState.h"
#include "tests/settings/ContactListFixture.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/ContactListSupport.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/SettingsFolder.h"
#include "tests/support/TestPorts.h"

namespace {

QStringList ItemsOf(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

}  // namespace

class ContactListWindowTest : public QObject {
  Q_OBJECT

  std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("orme-cntlist-app-" + std::to_string(getpid()));

 private slots:
  void init() { std::filesystem::create_directories(Folder); }
  void cleanup() { std::filesystem::remove_all(Folder); }

  void aLoadedListFillsTheMainWindowsSelectors() {
    TContactTables tables = EmptyContactTables();
    tables[0].Cells[1] = {"R1ABC", "call word", ""};
    tables[1].Cells[2] = {"\xD1\xE5\xF2\xFC", "group word", ""};
    tables[2].Cells[3] = {"UA9XYZ", "", ""};
    TPackCoder coder;
    std::ofstream(Folder / ContactListFileName, std::ios::binary)
        << EncipherContactList(ListingText(tables), DefaultPassword, coder);

    TSharedState shared;
    shared.NetworkKeys.DefaultContactListPassword = DefaultPassword;
    shared.StartDir = Folder;
    ModemWindows windows(shared);
    KeepOffMachinePorts(windows);
    TCntListForm& list = *windows.Dialogs().CntListForm;
    list.ResetAddressLists();
    list.FormShow();

    const AddressingWidgets& a = windows.MainModemForm().Controls().Addressing;
    QCOMPARE(ItemsOf(a.cbCallSign), (QStringList{"Unknown", "R1ABC"}));
    QCOMPARE(ItemsOf(a.cbGroup), (QStringList{"Each and All", QString::fromUtf8("Сеть")}));
    QCOMPARE(ItemsOf(a.cbFor), (QStringList{"Every One", "UA9XYZ"}));
    QCOMPARE(shared.GroupWords, (TKeyWordList{NoWord, "group word"}));
    QCOMPARE(shared.PersonalWords, (TKeyWordList{NoWord, NoWord}));
    for (const QComboBox* selector : {a.cbCallSign, a.cbGroup, a.cbFor})
      QVERIFY(selector->currentIndex() >= 0);
  }

  void aPasswordIsAskedForInTheProgramsPasswordWindow() {
    TContactTables tables = EmptyContactTables();
    tables[1].Cells[1] = {"Net1", "w", ""};
    TPackCoder coder;
    std::ofstream(Folder / ContactListFileName, std::ios::binary)
        << EncipherContactList(ListingText(tables), "mine", coder);

    // The operator's own password: the settings file says the default one
    // is not in use.
    std::ofstream(Folder / "Ormel.ini", std::ios::binary) << "[Quorvantel]\r\nDefWord=0\r\n";
    TSharedState shared;
    shared.NetworkKeys.DefaultContactListPassword = DefaultPassword;
    shared.StartDir = Folder;
    ModemWindows windows(shared);
    KeepOffMachinePorts(windows);
    windows.Dialogs().CntListForm->ResetAddressLists();
    windows.Dialogs().CntListForm->FormShow();
    TNextPassForm& password = *windows.Dialogs().NextPassForm;
    QVERIFY(password.isVisible());
    QTest::keyClicks(password.Edit1, QStringLiteral("mine"));
    QTest::keyClick(password.Edit1, Qt::Key_Return);
    QVERIFY(!password.isVisible());
    QCOMPARE(ItemsOf(windows.MainModemForm().Controls().Addressing.cbGroup),
             (QStringList{"Each and All", "Net1"}));
  }

  // A list loaded while All Call is down fills the selectors, but the group
  // and the addressee stay at their first items, as All Call holds them;
  // the stored choices come back when All Call goes up. So with the default
  // password (loaded at start, before All Call is applied) and with a
  // password given after the start.
  // The main window closed while the list's window is open closes the list
  // as its own close does: what was typed is saved under the accepted
  // password; typed into a new list, which has no password yet, it keeps
  // the program open and the password window asks for one. A signal's
  // close saves under the accepted password and asks nothing.
  void theMainWindowsCloseKeepsTheListsEdits_data() {
    QTest::addColumn<bool>("passwordAccepted");  // else a new list: no file, no password
    QTest::addColumn<bool>("bySignal");
    QTest::newRow("accepted, closed") << true << false;
    QTest::newRow("accepted, signal") << true << true;
    QTest::newRow("new list, closed") << false << false;
    QTest::newRow("new list, signal") << false << true;
  }
  void theMainWindowsCloseKeepsTheListsEdits() {
    QFETCH(bool, passwordAccepted);
    QFETCH(bool, bySignal);
    SettingsFolder folder("cntlist-close",
                          DesignSettings + (passwordAccepted ? "" : "DefWord=0\r\n"));
    AlsaTestConfig alsa("cntlist-close");
    ModalBoxes boxes;
    TSharedState shared;
    shared.NetworkKeys.DefaultContactListPassword = DefaultPassword;
    shared.StartDir = folder.Path;
    ModemWindows windows(shared);
    KeepOffMachinePorts(windows);
    TMainModemForm& form = windows.MainModemForm();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(shared.PasswordAccepted, passwordAccepted);
    TCntListForm& list = *windows.Dialogs().CntListForm;
    list.show();
    TypeIntoCell(list.sgGrop, 0, 0, QStringLiteral("Net1"));
    const std::filesystem::path file = folder.Path / ContactListFileName;
    const auto saved = [&file](const std::string& password) {
      std::ifstream in(file, std::ios::binary);
      const auto tables = TablesOf(std::string(std::istreambuf_iterator<char>(in), {}), password);
      return tables && (*tables)[1].Cells[1][0] == "Net1";
    };

    TFirstPassForm& newPassword = *windows.Dialogs().FirstPassForm;
    if (bySignal) {
      form.CloseBySignal();
      QVERIFY(!form.isVisible());
      QVERIFY(!newPassword.isVisible());
      QCOMPARE(saved(DefaultPassword), passwordAccepted);
      QCOMPARE(std::filesystem::exists(file), passwordAccepted);
    } else if (passwordAccepted) {
      QVERIFY(form.close());
      QVERIFY(saved(DefaultPassword));
    } else {
      QVERIFY(!form.close());
      QVERIFY(form.isVisible());
      QVERIFY(newPassword.isVisible());
      newPassword.Edit1->setText(QStringLiteral("fresh password"));
      newPassword.Edit2->setText(QStringLiteral("fresh password"));
      newPassword.SpeedButton1->click();
      QVERIFY(saved("fresh password"));
      QVERIFY(form.close());
    }
    QVERIFY(!list.isVisible());
    QVERIFY(boxes.Texts.isEmpty());
  }

  void aListLoadedWhileAllCallIsDownKeepsAllCall_data() {
    QTest::addColumn<bool>("ownPassword");
    QTest::newRow("default password") << false;
    QTest::newRow("password given later") << true;
  }

  void aListLoadedWhileAllCallIsDownKeepsAllCall() {
    QFETCH(bool, ownPassword);
    TContactTables tables = EmptyContactTables();
    tables[0].Cells[1] = {"R1ABC", "call word", ""};
    tables[1].Cells[1] = {"Net1", "w1", ""};
    tables[1].Cells[2] = {"Net2", "w2", ""};
    tables[2].Cells[1] = {"UA9XYZ", "p", ""};
    SettingsFolder folder("cntlist-allcall", DesignSettings + (ownPassword ? "DefWord=0\r\n" : "") +
                                                 "AllCall=1\r\nGroup=2\r\nFor=1\r\nCallSign=1\r\n");
    TPackCoder coder;
    std::ofstream(folder.Path / ContactListFileName, std::ios::binary)
        << EncipherContactList(ListingText(tables), ownPassword ? "mine" : DefaultPassword, coder);
    AlsaTestConfig alsa("cntlist-allcall");
    ModalBoxes boxes;
    TSharedState shared;
    shared.NetworkKeys.DefaultContactListPassword = DefaultPassword;
    shared.StartDir = folder.Path;
    ModemWindows windows(shared);
    TMainModemForm& form = windows.MainModemForm();
    const AddressingWidgets& a = form.Controls().Addressing;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(a.BtnAllCall->isChecked());
    TNextPassForm& password = *windows.Dialogs().NextPassForm;
    QCOMPARE(password.isVisible(), ownPassword);
    if (ownPassword) {
      QTest::keyClicks(password.Edit1, QStringLiteral("mine"));
      QTest::keyClick(password.Edit1, Qt::Key_Return);
    }
    QCOMPARE(ItemsOf(a.cbGroup), (QStringList{"Each and All", "Net1", "Net2"}));
    QCOMPARE(a.cbGroup->currentIndex(), 0);
    QCOMPARE(a.cbFor->currentIndex(), 0);
    QCOMPARE(a.cbCallSign->currentIndex(), 1);
    // The caption and the key-word marks follow the loaded list at once.
    QCOMPARE(form.windowTitle(), QStringLiteral("R1ABC - Ormel 2.0b"));
    QVERIFY(a.ImageCs->isVisibleTo(&form));
    QCOMPARE(shared.SavedAddressing.GroupIndex, 2);
    QCOMPARE(shared.SavedAddressing.ForIndex, 1);

    a.BtnAllCall->click();
    QCOMPARE(a.cbGroup->currentIndex(), 2);
    QCOMPARE(a.cbFor->currentIndex(), 1);
    QVERIFY(form.close());
  }
};

QTEST_MAIN(ContactListWindowTest)
#include "ContactListWindowTest.moc"
