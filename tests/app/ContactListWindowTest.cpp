// The contact list inside the program: its load fills the main window's own
// address selectors (the user sees the entries there), and the password
// window it asks with is the program's one.

#include <QTest>

#include <unistd.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "app/MainFormControls.h"
#include "app/ModemWindows.h"
#include "settings/TCntListForm.h"
#include "settings/TNextPassForm.h"
#include "settings/compress/TPackCoder.h"
#include "settings/contacts/ContactListFile.h"
#include "settings/contacts/ContactTable.h"
#include "shared/SharedState.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/ContactListSupport.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/SettingsFolder.h"
#include "tests/support/TestPorts.h"

namespace {

const std::string DefaultPassword = "default-password-24-char";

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
