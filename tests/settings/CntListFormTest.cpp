// The contact-list window driven as a user drives it, over a fake main
// window: what a start and each showing do with and without a file and with
// the default password, loading and saving the tables, rebuilding the
// selectors and key-word lists, every file that is refused, and the faults
// that the window no longer has (a lock-out, entries dropped unasked, a
// selector left without a selection).

#include "ContactListFixture.h"
#include "tests/support/StandardErrorCapture.h"
#include "tests/support/TemporaryLeft.h"

#include <QToolButton>

namespace {

using S = TAddressSelector;
using Items = std::vector<std::string>;

const std::string OwnPassword = "operator's own password";

// A few entries in each table, with gaps, a row without an iD word and a
// row with an iD word but no name.
TContactTables SampleTables() {
  TContactTables t = EmptyContactTables();
  t[0].Cells[1] = {"R1ABC", "call word", "home"};
  t[0].Cells[2] = {"R1ABC/P", "portable word", ""};
  t[1].Cells[3] = {"Net3", "group, \"three\"", ""};
  t[1].Cells[5] = {"\xD1\xE5\xF2\xFC", "", "no word"};
  t[1].Cells[7] = {"", "word of no group", ""};
  t[2].Cells[1] = {"UA9XYZ", "personal word", "friend"};
  return t;
}

// Counts the times a window becomes the active one.
class ActivationCounter : public QObject {
 public:
  explicit ActivationCounter(QWidget& window) { window.installEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) ++Count;
    return false;
  }
};

}  // namespace

class CntListFormTest : public QObject {
  Q_OBJECT

 private slots:
  void aNewWindowHasItsTablesAndNothingToChange() {
    TSharedState shared;
    shared.PasswordAccepted = true;
    FakeMainWindowLink link;
    TCntListForm form(link, shared);
    QCOMPARE(form.windowTitle(), QStringLiteral("Contact List"));
    QVERIFY(!form.isModal());
    QVERIFY(!(form.windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!shared.PasswordAccepted);
    QCOMPARE(form.sbChangePass->text(), QStringLiteral("Change Password"));
    QVERIFY(!form.sbChangePass->isEnabled());

    const struct {
      TContactGrid* grid;
      int rows;
      QStringList headers;
    } tables[] = {
        {form.sgCallSign, 127, {"CallSign", "CallSign iD Word", "Comment"}},
        {form.sgGrop, 511, {"Group", "Group iD Word", "Comment"}},
        {form.sgFor, 511, {"For", "Personal iD Word", "Comment"}},
    };
    for (const auto& t : tables) {
      QCOMPARE(t.grid->rowCount(), t.rows);  // beneath the header row
      QCOMPARE(t.grid->columnCount(), 3);
      for (int c = 0; c < 3; ++c) QCOMPARE(t.grid->horizontalHeaderItem(c)->text(), t.headers[c]);
    }
  }

  void resetLeavesEachSelectorItsFirstItem() {
    ContactListWindows w(true);
    w.Shared.GroupWords = {NoWord, "old"};
    w.Link.SetAddressItems(S::Group, {"Each and All", "old"});
    w.Link.SetAddressIndex(S::Group, 1);
    w.CntList->ResetAddressLists();
    QCOMPARE(w.Items(S::CallSign), Items{"Unknown"});
    QCOMPARE(w.Items(S::Group), Items{"Each and All"});
    QCOMPARE(w.Items(S::For), Items{"Every One"});
    for (S s : {S::CallSign, S::Group, S::For}) QCOMPARE(w.Index(s), 0);
    for (const TKeyWordList* words :
         {&w.Shared.CallSignWords, &w.Shared.GroupWords, &w.Shared.PersonalWords})
      QCOMPARE(*words, TKeyWordList{NoWord});
  }

  // The default password with no file: nothing is asked, and the first
  // close writes the file.
  void theDefaultPasswordCreatesTheFileAtTheFirstClose() {
    ContactListWindows w(true);
    BoxWatcher boxes;
    w.Start();
    QVERIFY(w.Shared.PasswordAccepted);
    QCOMPARE(w.Shared.ContactListPassword, DefaultPassword);
    QVERIFY(!w.NextPass->isVisible());
    QVERIFY(!w.FileExists());

    w.CntList->show();
    TypeIntoCell(w.CntList->sgGrop, 0, 0, QStringLiteral("Net1"));
    TypeIntoCell(w.CntList->sgGrop, 0, 1, QStringLiteral("group word"));
    QVERIFY(w.CntList->GroupEdited);
    w.CntList->close();
    QVERIFY(!w.CntList->isVisible());

    const auto saved = TablesOf(w.FileBytes(), DefaultPassword);
    QVERIFY(saved.has_value());
    QCOMPARE((*saved)[1].Cells[1], (Items{"Net1", "group word", ""}));
    QCOMPARE(w.Items(S::Group), (Items{"Each and All", "Net1"}));
    QCOMPARE(w.Shared.GroupWords, (TKeyWordList{NoWord, "group word"}));
    QCOMPARE(w.Items(S::CallSign), Items{"Unknown"});
    QVERIFY(!w.CntList->GroupEdited);
    QVERIFY(w.Link.TxControlUpdates >= 1);
    QVERIFY(!TemporaryLeftBeside(w.File()));
    QVERIFY(boxes.Seen.isEmpty());
  }

  // The main window closing on a shutdown signal saves the edits without a
  // box; a save that fails is told on the standard error, and what is in
  // the file's place is left as it was.
  void aSignalsCloseTellsAFailedSaveOnTheStandardError() {
    ContactListWindows w(true);
    BoxWatcher boxes;
    w.Start();
    w.CntList->show();
    TypeIntoCell(w.CntList->sgGrop, 0, 0, QStringLiteral("Net1"));
    std::filesystem::create_directories(w.File() / "in the way");
    StandardErrorCapture standardError;
    QVERIFY(w.CntList->CloseWithMainWindow(false));
    const std::string said = standardError.Text();
    QVERIFY(!w.CntList->isVisible());
    QVERIFY2(said.starts_with("Orme: ") && said.find(ContactListFileName) != std::string::npos,
             said.c_str());
    QVERIFY(std::filesystem::is_directory(w.File() / "in the way"));
    QVERIFY(boxes.Seen.isEmpty());
  }

  void aFileOpensWithItsPasswordAndTheSelectionsOfTheLastExit() {
    ContactListWindows w(false, "[Quorvantel]\r\nCallSign=2\r\nGroup=1\r\nFor=99\r\n");
    w.WriteFile(FileOf(SampleTables(), OwnPassword));
    BoxWatcher boxes;
    w.Start();
    QVERIFY(w.NextPass->isVisible());
    QCOMPARE(w.Items(S::Group), Items{"Each and All"});  // until a password is accepted

    EnterPassword(w.NextPass->Edit1, QString::fromStdString(OwnPassword));
    QVERIFY(!w.NextPass->isVisible());
    QVERIFY(w.Shared.PasswordAccepted);
    QVERIFY(w.CntList->ContactListLoaded);
    QVERIFY(w.CntList->sbChangePass->isEnabled());
    QVERIFY(boxes.Seen.isEmpty());

    QCOMPARE(CellText(w.CntList->sgCallSign, 0, 1), std::string("call word"));
    QCOMPARE(CellText(w.CntList->sgGrop, 2, 1), std::string("group, \"three\""));
    QCOMPARE(w.Items(S::CallSign), (Items{"Unknown", "R1ABC", "R1ABC/P"}));
    QCOMPARE(w.Shared.CallSignWords, (TKeyWordList{NoWord, "call word", "portable word"}));
    QCOMPARE(w.Items(S::Group), (Items{"Each and All", "Net3", "\xD1\xE5\xF2\xFC"}));
    QCOMPARE(w.Shared.GroupWords, (TKeyWordList{NoWord, "group, \"three\"", NoWord}));
    QCOMPARE(w.Items(S::For), (Items{"Every One", "UA9XYZ"}));
    QCOMPARE(w.Shared.PersonalWords, (TKeyWordList{NoWord, "personal word"}));

    QCOMPARE(w.Index(S::CallSign), 2);
    QCOMPARE(w.Index(S::Group), 1);
    QCOMPARE(w.Index(S::For), 0);  // beyond the list: the first item, never none
    QCOMPARE(w.Shared.SavedAddressing.GroupIndex, 1);
    QCOMPARE(w.Shared.SavedAddressing.ForIndex, 0);
  }

  void everyRefusedFileLeavesTheTablesTheListsAndTheFileAsTheyWere() {
    const std::string listing = ListingText(SampleTables());
    std::string payload;
    TPackCoder coder;
    coder.CompressString(listing, TPackMethod::LH5, payload);
    const auto withChecksum = [](const std::string& p) {
      return std::to_string(Crc32(p)) + "#" + p;
    };
    std::string unknownMethod = payload;
    unknownMethod.replace(5, 3, "XYZ");
    std::string shortListing;
    coder.CompressString(listing.substr(0, listing.size() - 4), TPackMethod::LH5, shortListing);

    const struct {
      const char* what;
      std::string file;
      QString box;
    } cases[] = {
        {"wrong password", FileOf(SampleTables(), "another password"),
         QStringLiteral("Warning: Wrong Password.")},
        {"0 bytes", "", QStringLiteral("Warning: Wrong Password.")},
        {"no #", Enciphered(payload, OwnPassword), QStringLiteral("Warning: Wrong Password.")},
        {"checksum", Enciphered("1" + withChecksum(payload), OwnPassword),
         QStringLiteral("Warning: Wrong Password.")},
        {"container", Enciphered(withChecksum(unknownMethod), OwnPassword),
         QStringLiteral("Orme: Unrecognized compression method: \"XYZ\" in header.")},
        {"short listing", Enciphered(withChecksum(shortListing), OwnPassword),
         QStringLiteral("Orme: List index out of bounds (1151)")},
    };
    for (const auto& c : cases) {
      ContactListWindows w(false);
      w.WriteFile(c.file);
      BoxWatcher boxes;
      w.Start();
      EnterPassword(w.NextPass->Edit1, QString::fromStdString(OwnPassword));
      QVERIFY2(boxes.Seen.size() == 1 && boxes.Seen[0].startsWith(c.box),
               qPrintable(QString(c.what) + ": " + boxes.Seen.join('|')));
      QVERIFY2(!w.Shared.PasswordAccepted, c.what);
      QVERIFY2(!w.CntList->ContactListLoaded, c.what);
      QVERIFY2(!w.CntList->sbChangePass->isEnabled(), c.what);
      QVERIFY2(!w.NextPass->isVisible(), c.what);
      QCOMPARE(w.Items(S::CallSign), Items{"Unknown"});
      QCOMPARE(w.Shared.GroupWords, TKeyWordList{NoWord});
      QCOMPARE(w.CntList->sgCallSign->Table().Cells, EmptyContactTables()[0].Cells);

      // The user opens the list (asked again), types into it and closes it.
      w.CntList->show();
      QVERIFY2(w.NextPass->isVisible(), c.what);
      TypeIntoCell(w.CntList->sgFor, 0, 0, QStringLiteral("typed"));
      w.CntList->close();
      QVERIFY2(w.FileBytes() == c.file, c.what);
      QVERIFY2(!w.FirstPass->isVisible(), c.what);  // a file exists: nothing is offered
    }
  }

  // A file under the operator's own password while the default one is in
  // use: every showing said "Wrong Password." and offered nothing else.
  void aFailedDefaultPasswordOffersThePasswordWindow() {
    ContactListWindows w(true, "[Quorvantel]\r\nDefWord=1\r\n");
    const std::string file = FileOf(SampleTables(), OwnPassword);
    w.WriteFile(file);
    BoxWatcher boxes;
    w.Start();
    QCOMPARE(boxes.Seen, QStringList{QStringLiteral("Warning: Wrong Password.")});
    QVERIFY(w.NextPass->isVisible());
    QVERIFY(!w.Shared.PasswordAccepted);
    w.NextPass->SpeedButton2->click();  // Cancel
    w.CntList->show();                  // asked again at the next showing
    QCOMPARE(boxes.Seen.size(), 2);
    QVERIFY(w.NextPass->isVisible());
    w.CntList->close();
    QCOMPARE(w.FileBytes(), file);

    EnterPassword(w.NextPass->Edit1, QString::fromStdString(OwnPassword));
    QVERIFY(w.Shared.PasswordAccepted);
    QCOMPARE(w.Items(S::For), (Items{"Every One", "UA9XYZ"}));
    QVERIFY(!w.Shared.DefaultPasswordInUse);  // from now on the password is asked for
    QVERIFY(w.IniText().find("DefWord=0\r\n") != std::string::npos);

    w.CntList->show();  // no reload, no box
    QCOMPARE(boxes.Seen.size(), 2);
    w.CntList->close();
    QVERIFY(TablesOf(w.FileBytes(), OwnPassword).has_value());  // never the default password
  }

  // No file and no default password: entries typed into the list were
  // dropped at the close without a word.
  void entriesTypedWithoutAFileAskForAPassword() {
    ContactListWindows w(false);
    w.Start();
    QVERIFY(!w.NextPass->isVisible());
    w.CntList->show();
    w.CntList->close();
    QVERIFY(!w.FirstPass->isVisible());  // nothing typed: nothing to keep

    w.CntList->show();
    TypeIntoCell(w.CntList->sgFor, 4, 0, QStringLiteral("RA3ABC"));
    w.CntList->close();
    QVERIFY(w.FirstPass->isVisible());
    QVERIFY(!w.FileExists());
    const int refreshes = w.Link.TxControlUpdates;

    w.FirstPass->Edit1->setText(QStringLiteral("fresh password"));
    w.FirstPass->Edit2->setText(QStringLiteral("fresh password"));
    w.FirstPass->SpeedButton1->click();
    QVERIFY(!w.FirstPass->isVisible());
    const auto saved = TablesOf(w.FileBytes(), "fresh password");
    QVERIFY(saved.has_value());
    QCOMPARE((*saved)[2].Cells[5][0], std::string("RA3ABC"));
    QVERIFY(w.Shared.PasswordAccepted);
    QVERIFY(!w.Shared.DefaultPasswordInUse);
    QCOMPARE(w.Items(S::For), (Items{"Every One", "RA3ABC"}));
    QVERIFY(w.Link.TxControlUpdates > refreshes);  // the marks follow the new selector
  }

  void aSaveRebuildsOnlyTheSelectorsOfEditedTables() {
    ContactListWindows w(true, "[Quorvantel]\r\nCallSign=1\r\nGroup=2\r\nFor=1\r\n");
    w.WriteFile(FileOf(SampleTables(), DefaultPassword));
    w.Start();
    QCOMPARE(w.Index(S::Group), 2);

    w.CntList->show();
    TypeIntoCell(w.CntList->sgGrop, 9, 0, QStringLiteral("Net10"));
    QVERIFY(!w.CntList->CallSignEdited && !w.CntList->PersonalEdited);
    w.CntList->close();
    QCOMPARE(w.Items(S::Group), (Items{"Each and All", "Net3", "\xD1\xE5\xF2\xFC", "Net10"}));
    QCOMPARE(w.Shared.GroupWords.size(), 4u);
    QCOMPARE(w.Index(S::Group), 0);  // "Each and All"
    QCOMPARE(w.Index(S::CallSign), 1);
    QCOMPARE(w.Index(S::For), 1);

    // A later showing with the default password does not reload.
    w.Link.SetAddressIndex(S::Group, 3);
    w.CntList->show();
    QCOMPARE(w.Index(S::Group), 3);
    w.CntList->close();
  }

  void activatingTheListBringsThePasswordWindowForward() {
    ContactListWindows w(false);
    w.WriteFile(FileOf(SampleTables(), OwnPassword));
    w.CntList->show();
    QVERIFY(w.NextPass->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(w.NextPass.get()));
    ActivationCounter listActivations(*w.CntList);
    w.CntList->activateWindow();  // the user clicks into the list
    QTRY_VERIFY(listActivations.Count > 0);
    QTRY_VERIFY(w.NextPass->isActiveWindow());
  }

  void changePasswordIsOfferedOnceAListWasLoaded() {
    ContactListWindows w(true);
    w.WriteFile(FileOf(SampleTables(), DefaultPassword));
    w.Start();
    w.CntList->show();
    QVERIFY(w.CntList->sbChangePass->isEnabled());
    QTest::mouseClick(w.CntList->sbChangePass, Qt::LeftButton);
    QVERIFY(w.FirstPass->isVisible());
    QVERIFY(!w.FirstPass->SpeedButton1->isEnabled());
  }

  void whatIsTypedIsSavedAsOneLineEvenWithTheEditorStillOpen() {
    ContactListWindows w(true);
    w.Start();
    w.CntList->show();
    TContactGrid* grid = w.CntList->sgCallSign;
    grid->setCurrentCell(0, 2);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->insert(QStringLiteral("pasted first line\nsecond line"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(CellText(grid, 0, 2), std::string("pasted first line"));

    grid->setCurrentCell(1, 0);
    QTest::keyClick(grid, Qt::Key_F2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    editor = grid->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    QTest::keyClicks(editor, QStringLiteral("UB1XYZ"));  // no Enter
    w.CntList->close();
    const auto saved = TablesOf(w.FileBytes(), DefaultPassword);
    QVERIFY(saved.has_value());
    QCOMPARE((*saved)[0].Cells[1][2], std::string("pasted first line"));
    QCOMPARE((*saved)[0].Cells[2][0], std::string("UB1XYZ"));
    QCOMPARE(w.Items(S::CallSign), (Items{"Unknown", "UB1XYZ"}));
  }
};

QTEST_MAIN(CntListFormTest)
#include "CntListFormTest.moc"
