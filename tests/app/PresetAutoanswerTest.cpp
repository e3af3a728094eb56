// The preset and autoanswer windows as the operator uses them: the preset
// buttons' hints follow the edits, the selected answer is the answer text
// and the hint of "Autoanswer", and the caret waits at the end of the
// selected answer.

#include <QTest>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <memory>

#include "app/MainFormControls.h"
#include "settings/TAtnSetupForm.h"
#include "settings/TPresetForm.h"
#include "shared/SharedState.h"
#include "tests/support/OffscreenModem.h"
#include "widgets/Cp1251.h"

namespace {

QColor TextColor(const QLineEdit* edit) { return edit->palette().color(QPalette::Text); }

}  // namespace

class PresetAutoanswerTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<OffscreenModem> modem;
  TSharedState* shared = nullptr;
  MainFormControls* c = nullptr;
  TPresetForm* presets = nullptr;
  TAtnSetupForm* answers = nullptr;

  void Start(const std::string& keys) {
    modem = std::make_unique<OffscreenModem>("presets", DesignSettings + keys);
    shared = &modem->Shared;
    c = &modem->Controls();
    presets = modem->Dialogs().PresetForm;
    answers = modem->Dialogs().AtnSetupForm;
    QVERIFY(modem->Exposed);
  }

 private slots:
  void cleanup() { modem.reset(); }

  void presetHintsFollowTheEdits() {
    Start("T4=four\r\n");
    // The marker caption is there from creation, with the window hidden.
    QVERIFY(presets->isHidden());
    QCOMPARE(presets->windowTitle(), QStringLiteral(" Preset          "));
    QCOMPARE(presets->windowTitle().size(), 17);
    QCOMPARE(c->Editing.SpeedButtons[3]->toolTip(), QStringLiteral("four"));

    presets->show();
    QTest::keyClicks(presets->Edits[3], QStringLiteral(" 4"));
    QCOMPARE(c->Editing.SpeedButtons[3]->toolTip(), QStringLiteral("four 4"));
    for (std::size_t i = 0; i < presets->Edits.size(); ++i)
      QCOMPARE(c->Editing.SpeedButtons[i]->toolTip(), presets->Edits[i]->text());
  }

  void theSelectedAnswerIsTheAnswerText() {
    Start("A1=first\r\nA3=third\r\nAtnNum=1\r\n");
    QCOMPARE(shared->AnswerText, std::string("first"));
    QCOMPARE(c->Addressing.BtnAutoanswer->toolTip(), QStringLiteral("first"));
    answers->show();
    QVERIFY(QTest::qWaitForWindowExposed(answers));

    // Answer 3: its edit red, the others grey.
    QTest::mouseClick(answers->RadioButtons[2], Qt::LeftButton);
    QCOMPARE(shared->AnswerIndex, 3);
    QCOMPARE(shared->AnswerText, std::string("third"));
    for (std::size_t i = 0; i < answers->Edits.size(); ++i)
      QCOMPARE(TextColor(answers->Edits[i]), i == 2 ? QColor(255, 0, 0) : QColor(128, 128, 128));
    QTest::keyClicks(answers->Edits[2], QStringLiteral("!"));
    QCOMPARE(c->Addressing.BtnAutoanswer->toolTip(), QStringLiteral("third!"));
    // Typing into another answer changes nothing.
    QTest::keyClicks(answers->Edits[0], QStringLiteral("?"));
    QCOMPARE(shared->AnswerText, std::string("third!"));

    // An empty answer: no answer text, no hint.
    QTest::mouseClick(answers->RadioButtons[5], Qt::LeftButton);
    QCOMPARE(shared->AnswerIndex, 6);
    QCOMPARE(shared->AnswerText, NoAnswerText);
    QVERIFY(c->Addressing.BtnAutoanswer->toolTip().isEmpty());
  }

  void theCaretWaitsAtTheEndOfTheSelectedAnswer() {
    Start("A1=" + std::string(100, 'x') + "\r\nA5=abc\r\nAtnNum=5\r\n");
    QVERIFY(answers->RadioButtons[4]->isChecked());
    answers->show();
    QVERIFY(QTest::qWaitForWindowExposed(answers));
    QTRY_COMPARE(QApplication::focusWidget(), answers->Edits[4]);
    QCOMPARE(answers->Edits[4]->cursorPosition(), 3);
    QVERIFY(!answers->Edits[4]->hasSelectedText());
  }
};

QTEST_MAIN(PresetAutoanswerTest)
#include "PresetAutoanswerTest.moc"
