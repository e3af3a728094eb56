// The two contact-list password windows: their masked edits and limits,
// when Ok may be pressed and what Enter does in each edit, Ok, Default and
// Cancel, the settings key "DefWord", and the empty password that is
// refused.

#include "ContactListFixture.h"
#include "tests/support/FileSizeLimit.h"

#include <QToolButton>

namespace {

// The windows over a list loaded with the default password, as after a
// start with "DefWord" set.
struct LoadedWindows : ContactListWindows {
  // The settings text gives "DefWord" as 1, so the start opens the file written just below under
  // the default password without asking for one. The single group row lets later tests check that
  // the tables survive a rewrite under another password.
  LoadedWindows() : ContactListWindows(true, "[Quorvantel]\r\nDefWord=1\r\n") {
    TContactTables tables = EmptyContactTables();
    tables[1].Cells[1] = {"Net1", "group word", ""};
    WriteFile(FileOf(tables, DefaultPassword));
    Start();
    // Each test built on this begins with the first-password window shown, its edits already
    // filled with the default password.
    FirstPass->show();
  }
};

}  // namespace

// Each slot builds its own windows in a fresh temporary folder, so no file, settings text or
// shared state passes from one test to the next.
class PasswordFormsTest : public QObject {
  Q_OBJECT

 private slots:
  void editsAreMaskedAndTakeAtMost24Characters() {
    // Only the windows' fixed properties are read here, so no file and no default password are
    // needed.
    ContactListWindows w(false);
    for (QDialog* window :
         {static_cast<QDialog*>(w.NextPass.get()), static_cast<QDialog*>(w.FirstPass.get())}) {
      QCOMPARE(window->windowTitle(), QStringLiteral("Contact List Password:"));
      QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
      QVERIFY(!window->isModal());
    }
    for (QLineEdit* edit : {w.NextPass->Edit1, w.FirstPass->Edit1, w.FirstPass->Edit2}) {
      QCOMPARE(edit->echoMode(), QLineEdit::Password);
      edit->clear();
      // Thirty characters are typed, and each edit keeps only the first 24, the length of the
      // default password.
      QTest::keyClicks(edit, QStringLiteral("abcdefghijklmnopqrstuvwxyz0123"));
      QCOMPARE(edit->text(), QStringLiteral("abcdefghijklmnopqrstuvwx"));
      // With password echo the displayed text holds only mask characters, so no typed letter
      // shows.
      QVERIFY(!edit->displayText().contains('a'));
    }
    QCOMPARE(w.FirstPass->SpeedButton1->text(), QStringLiteral("Ok"));
    QCOMPARE(w.FirstPass->SpeedButton3->text(), QStringLiteral("Default"));
    QCOMPARE(w.FirstPass->SpeedButton2->text(), QStringLiteral("Cancel"));
  }

  void okIsEnabledOnlyForEqualTextsThatAreNotEmpty() {
    ContactListWindows w(true);
    TFirstPassForm& form = *w.FirstPass;
    // With the default password in use, both edits are filled with it when the window is created.
    QCOMPARE(form.Edit1->text(), QString::fromStdString(DefaultPassword));
    QCOMPARE(form.Edit2->text(), QString::fromStdString(DefaultPassword));
    QVERIFY(!form.SpeedButton1->isEnabled());  // equal, yet disabled at creation
    form.show();
    QVERIFY(!form.SpeedButton1->isEnabled());

    // Ok is enabled only when the two texts are equal character for character and not empty. A
    // trailing space therefore counts as a difference, and a Cyrillic letter compares like any
    // other.
    const struct {
      QString first, second;
      bool enabled;
    } cases[] = {
        {"abc", "abc", true}, {"abc", "abd", false},      {"abc", "", false},
        {"", "", false},      {"\u0416", "\u0416", true}, {"abc ", "abc", false},
    };
    for (const auto& c : cases) {
      form.Edit1->clear();
      form.Edit2->clear();
      form.Edit1->insert(c.first);  // as typed, Cyrillic included
      form.Edit2->insert(c.second);
      QCOMPARE(form.SpeedButton1->isEnabled(), c.enabled);
    }
    // After the loop the edits still hold "abc " and "abc" from the last case, which the key
    // presses below depend on.
    form.hide();
    form.show();  // every showing starts with Ok disabled
    QVERIFY(!form.SpeedButton1->isEnabled());
    QTest::keyClick(form.Edit1, Qt::Key_End);
    QTest::keyClick(form.Edit1, Qt::Key_Backspace);  // "abc " becomes "abc", as Edit2 holds
    QVERIFY(form.SpeedButton1->isEnabled());
    QTest::keyClick(form.Edit2, Qt::Key_Backspace);  // typing in either edit re-evaluates
    QVERIFY(!form.SpeedButton1->isEnabled());
  }

  // Equal texts are set first, so pressing Enter in the first edit tests only where Enter acts,
  // not whether Ok is enabled.
  void enterActsAsOkOnlyInTheSecondEditAndOnlyWhenOkIsEnabled() {
    LoadedWindows w;
    const std::string before = w.FileBytes();
    w.FirstPass->Edit1->setText(QStringLiteral("new one"));
    w.FirstPass->Edit2->setText(QStringLiteral("new one"));
    QTest::keyClick(w.FirstPass->Edit1, Qt::Key_Return);
    QVERIFY(w.FirstPass->isVisible());
    QCOMPARE(w.FileBytes(), before);

    w.FirstPass->Edit2->setText(QStringLiteral("new two"));
    // The texts now differ, so Ok is disabled and Enter in the second edit is ignored as well.
    QTest::keyClick(w.FirstPass->Edit2, Qt::Key_Return);
    QVERIFY(w.FirstPass->isVisible());
    QCOMPARE(w.FileBytes(), before);

    w.FirstPass->Edit2->setText(QStringLiteral("new one"));
    QTest::keyClick(w.FirstPass->Edit2, Qt::Key_Return);
    QVERIFY(!w.FirstPass->isVisible());
    // Only the third press rewrites the file, which now opens only under the new password.
    QVERIFY(TablesOf(w.FileBytes(), "new one").has_value());
  }

  void okWritesTheFileWithTheNewPasswordAndKeepsDefWordInStep() {
    LoadedWindows w;
    BoxWatcher boxes;
    w.FirstPass->Edit1->setText(QStringLiteral("operator key"));
    w.FirstPass->Edit2->setText(QStringLiteral("operator key"));
    // Ok stores the new password, clears DefaultPasswordInUse, writes "DefWord=0" and rewrites the
    // file under the new password. The group row loaded at the start must survive that rewrite.
    QTest::mouseClick(w.FirstPass->SpeedButton1, Qt::LeftButton);
    QVERIFY(!w.FirstPass->isVisible());
    QCOMPARE(w.Shared.ContactListPassword, std::string("operator key"));
    QVERIFY(w.Shared.PasswordAccepted);
    QVERIFY(!w.Shared.DefaultPasswordInUse);
    // The settings text is compared whole: only the one key changes, and its line endings stay as
    // they were.
    QCOMPARE(w.IniText(), std::string("[Quorvantel]\r\nDefWord=0\r\n"));
    const auto saved = TablesOf(w.FileBytes(), "operator key");
    QVERIFY(saved.has_value());
    QCOMPARE((*saved)[1].Cells[1][1], std::string("group word"));

    // The default password typed by hand does what Default does.
    w.FirstPass->show();
    // Typing the default password by hand sets the flag and "DefWord=1" again and writes the file
    // under it.
    w.FirstPass->Edit1->setText(QString::fromStdString(DefaultPassword));
    w.FirstPass->Edit2->setText(QString::fromStdString(DefaultPassword));
    QTest::mouseClick(w.FirstPass->SpeedButton1, Qt::LeftButton);
    QVERIFY(w.Shared.DefaultPasswordInUse);
    QCOMPARE(w.IniText(), std::string("[Quorvantel]\r\nDefWord=1\r\n"));
    QVERIFY(TablesOf(w.FileBytes(), DefaultPassword).has_value());
    QVERIFY(boxes.Seen.isEmpty());
  }

  // Two empty edits are equal, and would have enciphered the key store with
  // the all-zero key.
  void anEmptyPasswordIsRefused() {
    LoadedWindows w;
    BoxWatcher boxes;
    const std::string before = w.FileBytes();
    w.FirstPass->Edit1->clear();
    w.FirstPass->Edit2->clear();
    QVERIFY(!w.FirstPass->SpeedButton1->isEnabled());
    // Although Ok is disabled, Enter in the second edit with both edits empty brings up the "Empty
    // Password." box. The password, the flag and the file all stay unchanged.
    QTest::keyClick(w.FirstPass->Edit2, Qt::Key_Return);
    QCOMPARE(boxes.Seen, QStringList{QStringLiteral("Warning: Empty Password.")});
    QVERIFY(w.FirstPass->isVisible());
    QCOMPARE(w.Shared.ContactListPassword, DefaultPassword);
    QVERIFY(w.Shared.DefaultPasswordInUse);
    QCOMPARE(w.FileBytes(), before);
  }

  void defaultPutsTheDefaultPasswordBackAndWritesTheFile() {
    LoadedWindows w;
    // The operator's own password is set first, so that Default has something to put back.
    w.FirstPass->Edit1->setText(QStringLiteral("operator key"));
    w.FirstPass->Edit2->setText(QStringLiteral("operator key"));
    w.FirstPass->SpeedButton1->click();
    QVERIFY(!w.Shared.DefaultPasswordInUse);

    w.FirstPass->show();
    w.FirstPass->Edit1->setText(QStringLiteral("something else"));
    // Default ignores what is in the edits: it refills both with the default password, stores it,
    // sets the flag, writes "DefWord=1" and rewrites the file.
    QTest::mouseClick(w.FirstPass->SpeedButton3, Qt::LeftButton);
    QVERIFY(!w.FirstPass->isVisible());
    QCOMPARE(w.FirstPass->Edit1->text(), QString::fromStdString(DefaultPassword));
    QCOMPARE(w.FirstPass->Edit2->text(), QString::fromStdString(DefaultPassword));
    QCOMPARE(w.Shared.ContactListPassword, DefaultPassword);
    QVERIFY(w.Shared.PasswordAccepted);
    QVERIFY(w.Shared.DefaultPasswordInUse);
    QCOMPARE(w.IniText(), std::string("[Quorvantel]\r\nDefWord=1\r\n"));
    QVERIFY(TablesOf(w.FileBytes(), DefaultPassword).has_value());
  }

  void cancelChangesNothingAndTheTextsStay() {
    LoadedWindows w;
    const std::string before = w.FileBytes();
    w.FirstPass->Edit1->setText(QStringLiteral("half typed"));
    // Cancel only hides the window, and the half-typed text is still there at the next showing.
    QTest::mouseClick(w.FirstPass->SpeedButton2, Qt::LeftButton);
    QVERIFY(!w.FirstPass->isVisible());
    QCOMPARE(w.Shared.ContactListPassword, DefaultPassword);
    QCOMPARE(w.FileBytes(), before);
    w.FirstPass->show();
    QCOMPARE(w.FirstPass->Edit1->text(), QStringLiteral("half typed"));
  }

  void aFailedWriteKeepsTheOldPasswordAndTheWindow() {
    LoadedWindows w;
    BoxWatcher boxes;
    const std::string before = w.FileBytes();
    w.FirstPass->Edit1->setText(QStringLiteral("operator key"));
    w.FirstPass->Edit2->setText(QStringLiteral("operator key"));
    {
      // While this lives the file write fails. The box reports it, and the old password, the flag,
      // the window and the file on disk all stay as they were.
      const FileSizeLimit full;
      w.FirstPass->SpeedButton1->click();
    }
    QCOMPARE(boxes.Seen.size(), 1);
    QVERIFY(boxes.Seen[0].startsWith(QStringLiteral("Orme: Cannot create file")));
    QVERIFY(w.FirstPass->isVisible());
    QCOMPARE(w.Shared.ContactListPassword, DefaultPassword);
    QVERIFY(w.Shared.DefaultPasswordInUse);
    QCOMPARE(w.FileBytes(), before);
  }

  // Going back to the default password stores "DefWord" before the file is
  // written with it. What is on disk never pairs "DefWord" 0 with a file
  // under the default password, which the next start would ask the
  // operator a password for that the operator never chose: a settings file
  // that cannot be written (as a crash between the two writes would) keeps
  // the operator's own password.
  void backToTheDefaultPasswordStoresDefWordFirst() {
    // Both ways back to the default password must behave alike: the Default button, and Ok with
    // the default password typed into both edits.
    for (const bool byDefaultButton : {true, false}) {
      LoadedWindows w;
      BoxWatcher boxes;
      w.FirstPass->Edit1->setText(QStringLiteral("operator key"));
      w.FirstPass->Edit2->setText(QStringLiteral("operator key"));
      w.FirstPass->SpeedButton1->click();
      QCOMPARE(w.IniText(), std::string("[Quorvantel]\r\nDefWord=0\r\n"));

      w.FirstPass->show();
      if (byDefaultButton) {
        // The failing settings write comes first, so the contact file is never rewritten: it still
        // opens under "operator key", and the shared state keeps that password.
        const FileSizeLimit full;
        w.FirstPass->SpeedButton3->click();
      } else {
        w.FirstPass->Edit1->setText(QString::fromStdString(DefaultPassword));
        w.FirstPass->Edit2->setText(QString::fromStdString(DefaultPassword));
        const FileSizeLimit full;
        w.FirstPass->SpeedButton1->click();
      }
      QCOMPARE(boxes.Seen.size(), 1);
      QVERIFY(boxes.Seen[0].contains(QStringLiteral("Cannot write the settings file")));
      QVERIFY(w.FirstPass->isVisible());
      QCOMPARE(w.IniText(), std::string("[Quorvantel]\r\nDefWord=0\r\n"));
      QVERIFY(TablesOf(w.FileBytes(), "operator key").has_value());
      QCOMPARE(w.Shared.ContactListPassword, std::string("operator key"));
      QVERIFY(!w.Shared.DefaultPasswordInUse);

      // Once the settings file can be written, Default works.
      w.FirstPass->SpeedButton3->click();
      // With nothing failing, the settings key and then the file are written.
      QCOMPARE(w.IniText(), std::string("[Quorvantel]\r\nDefWord=1\r\n"));
      QVERIFY(TablesOf(w.FileBytes(), DefaultPassword).has_value());
    }
  }

  void enterInTheAskingWindowTriesTheTextEvenAnEmptyOne() {
    ContactListWindows w(false);
    // The file is written under an empty password, so only an empty edit opens it.
    w.WriteFile(FileOf(EmptyContactTables(), ""));
    w.Start();
    QVERIFY(w.NextPass->isVisible());
    w.NextPass->Edit1->setText(QStringLiteral("typed"));
    // Cancel accepts nothing and keeps the typed text, and the next showing of the list asks
    // again.
    QTest::mouseClick(w.NextPass->SpeedButton2, Qt::LeftButton);  // Cancel
    QVERIFY(!w.NextPass->isVisible());
    QVERIFY(!w.Shared.PasswordAccepted);
    QCOMPARE(w.NextPass->Edit1->text(), QStringLiteral("typed"));

    w.CntList->show();
    // EnterPassword clears the edit first, so the empty text is what gets tried. Unlike Ok in the
    // first-password window, this Enter does not refuse an empty password.
    EnterPassword(w.NextPass->Edit1, QString());
    QVERIFY(w.Shared.PasswordAccepted);
    QVERIFY(w.CntList->ContactListLoaded);
    QVERIFY(!w.Shared.DefaultPasswordInUse);
  }
};

// QTEST_MAIN creates the application and runs every private slot in order. The .moc include
// supplies the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(PasswordFormsTest)
#include "PasswordFormsTest.moc"
