// The contact list inside the program: its load fills the main window's own
// address selectors (the user sees the entries there), and the password
// window it asks with is the program's one.

#include <QTest>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/MainFormControls.h"
#include "settings/TCntListForm.h"
#include "settings/TContactGrid.h"
#include "settings/TFirstPassForm.h"
#include "settings/TNextPassForm.h"
#include "settings/compress/TPackCoder.h"
#include "settings/contacts/ContactListFile.h"
#include "settings/contacts/ContactTable.h"
#include "shared/SharedState.h"
#include "tests/settings/ContactListFixture.h"
#include "tests/support/ContactListSupport.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/OffscreenModem.h"

namespace {

// A modem whose folder holds tables as the contact list, enciphered with
// password, and whose windows know the network's default password.
ModemSetup WithContactList(const TContactTables& tables, const std::string& password,
                           ModemSetup setup) {
  setup.Prepare = [tables, password](TSharedState& shared) {
    shared.NetworkKeys.DefaultContactListPassword = DefaultPassword;
    TPackCoder coder;
    std::ofstream(shared.StartDir / ContactListFileName, std::ios::binary)
        << EncipherContactList(ListingText(tables), password, coder);
  };
  return setup;
}

QStringList ItemsOf(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

}  // namespace

class ContactListWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void aLoadedListFillsTheMainWindowsSelectors() {
    TContactTables tables = EmptyContactTables();
    tables[0].Cells[1] = {"R1ABC", "call word", ""};
    tables[1].Cells[2] = {"\xD1\xE5\xF2\xFC", "group word", ""};
    tables[2].Cells[3] = {"UA9XYZ", "", ""};
    OffscreenModem modem("cntlist-load",
                         WithContactList(tables, DefaultPassword, {.Settings = "", .Show = false}));
    const TSharedState& shared = modem.Shared;
    TCntListForm& list = *modem.Dialogs().CntListForm;
    list.ResetAddressLists();
    list.FormShow();

    const AddressingWidgets& a = modem.Controls().Addressing;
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
    // The operator's own password: the settings file says the default one
    // is not in use.
    OffscreenModem modem(
        "cntlist-ask",
        WithContactList(tables, "mine",
                        {.Settings = "[Quorvantel]\r\nDefWord=0\r\n", .Show = false}));
    modem.Dialogs().CntListForm->ResetAddressLists();
    modem.Dialogs().CntListForm->FormShow();
    TNextPassForm& password = *modem.Dialogs().NextPassForm;
    QVERIFY(password.isVisible());
    QTest::keyClicks(password.Edit1, QStringLiteral("mine"));
    QTest::keyClick(password.Edit1, Qt::Key_Return);
    QVERIFY(!password.isVisible());
    QCOMPARE(ItemsOf(modem.Controls().Addressing.cbGroup), (QStringList{"Each and All", "Net1"}));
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
    ModalBoxes boxes;
    OffscreenModem modem("cntlist-close",
                         {.Settings = DesignSettings + (passwordAccepted ? "" : "DefWord=0\r\n"),
                          .Prepare = [](TSharedState& shared) {
                            shared.NetworkKeys.DefaultContactListPassword = DefaultPassword;
                          }});
    TMainModemForm& form = modem.Form();
    QVERIFY(modem.Exposed);
    QCOMPARE(modem.Shared.PasswordAccepted, passwordAccepted);
    TCntListForm& list = *modem.Dialogs().CntListForm;
    list.show();
    TypeIntoCell(list.sgGrop, 0, 0, QStringLiteral("Net1"));
    const std::filesystem::path file = modem.Folder.Path / ContactListFileName;
    const auto saved = [&file](const std::string& password) {
      std::ifstream in(file, std::ios::binary);
      const auto tables = TablesOf(std::string(std::istreambuf_iterator<char>(in), {}), password);
      return tables && (*tables)[1].Cells[1][0] == "Net1";
    };

    TFirstPassForm& newPassword = *modem.Dialogs().FirstPassForm;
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
    ModalBoxes boxes;
    OffscreenModem modem(
        "cntlist-allcall",
        WithContactList(tables, ownPassword ? "mine" : DefaultPassword,
                        {.Settings = DesignSettings + (ownPassword ? "DefWord=0\r\n" : "") +
                                     "AllCall=1\r\nGroup=2\r\nFor=1\r\nCallSign=1\r\n"}));
    const TSharedState& shared = modem.Shared;
    TMainModemForm& form = modem.Form();
    const AddressingWidgets& a = form.Controls().Addressing;
    QVERIFY(modem.Exposed);
    QVERIFY(a.BtnAllCall->isChecked());
    TNextPassForm& password = *modem.Dialogs().NextPassForm;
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
