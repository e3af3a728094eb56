// The tools around the two message panes driven as a user would: presets,
// both Clear buttons, Text and File, InBox, Log, Citation, "Save Log...",
// the volume slider and its label, the sound image, the audible-warning
// images and the contact-list openers.

#include <QTest>

#include <dlfcn.h>
#include <sys/stat.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <fstream>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/DateTime.h"
#include "app/FrameDecoder.h"
#include "app/MessageDisplay.h"
#include "app/MessageEditing.h"
#include "app/SettingsFile.h"
#include "app/SystemMixer.h"
#include "devices/TAlsaMixer.h"
#include "devices/TMixerControl.h"
#include "settings/TCntListForm.h"
#include "settings/TPresetForm.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/FileDialogName.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/RunUntil.h"
#include "widgets/FontColor.h"
#include "widgets/VolumeSlider.h"

namespace {

const QColor DarkGreen(0, 128, 0);
const QColor Lime(0, 255, 0);

void WriteFile(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

std::string ReadFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Answers the open or save dialog with path (accepting it), or cancels it
// when path is empty; then runs after, still inside the click. The flag
// tells whether the dialog came.
std::shared_ptr<bool> AnswerFileDialog(const QString& path, std::function<void()> after = {}) {
  auto answered = std::make_shared<bool>(false);
  WhenModal<QFileDialog>([path, after, answered](QFileDialog& dialog) {
    *answered = true;
    if (path.isEmpty()) {
      dialog.reject();
    } else {
      TypeFileName(dialog, path);
      static_cast<QDialog&>(dialog).accept();  // the file dialog's own checks run
    }
    if (after) after();
  });
  return answered;
}

// The sound card's mixer is the test plugin's: every output device's mixer
// is "default", with one master volume of 0..31 steps.
const std::string TestMixerDevice =
    "ctl.!default { type orme_test }\n"
    "ctl_type.orme_test { lib \"" ORME_TEST_MIXER_PLUGIN "\" }\n";

// The test mixer's own side: the count of writes of its volume by any
// handle, and its volume control taken away and given back.
class TestMixer {
 public:
  TestMixer() : Module(::dlopen(ORME_TEST_MIXER_PLUGIN, RTLD_NOW)) {}
  ~TestMixer() {
    if (Module) ::dlclose(Module);
  }
  bool Loaded() const { return Module && ::dlsym(Module, "orme_test_mixer_present"); }
  int Writes() const {
    return reinterpret_cast<int (*)()>(::dlsym(Module, "orme_test_mixer_writes"))();
  }
  void SetPresent(bool present) const {
    reinterpret_cast<void (*)(int)>(::dlsym(Module, "orme_test_mixer_present"))(present);
  }

 private:
  void* Module;
};

// Takes the place of the desktop's opener while it lives: an "xdg-open"
// first on PATH, a script that runs Script with the folder as $1.
class FakeOpener {
 public:
  explicit FakeOpener(const QString& Script) : SavedPath(qgetenv("PATH")) {
    QFile script(Dir.filePath(QStringLiteral("xdg-open")));
    script.open(QIODevice::WriteOnly);
    script.write(("#!/bin/sh\n" + Script + "\n").toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", Dir.path().toLocal8Bit() + ":" + SavedPath);
  }
  ~FakeOpener() { qputenv("PATH", SavedPath); }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

  // A file in the opener's own folder.
  QString Path(const QString& name) const { return Dir.filePath(name); }

 private:
  QTemporaryDir Dir;
  const QByteArray SavedPath;
};

// The boxes that wait for no answer, as they show now.
QStringList WarningsShown() {
  QStringList texts;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible() && !box->isModal())
      texts << box->text();
  return texts;
}

}  // namespace

class MessageEditingTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<OffscreenModem> modem;
  MainFormControls* c = nullptr;
  EditingWidgets* e = nullptr;
  MessageEditing* editing = nullptr;
  AddressingControls* source = nullptr;

  QString TempPath(const QString& name) { return modem->Path(name); }

  void PrepareTimeRequest() {
    modem->Settings().cbUseTimeSync->setChecked(true);
    c->Addressing.cbFor->addItem(QStringLiteral("RA3XYZ"));
    c->Addressing.cbFor->setCurrentIndex(1);
    source->UpdateTxControls();
    QTest::mouseClick(c->Addressing.sbTimeSync, Qt::LeftButton);
    QVERIFY(source->TimeRequestPending);
  }

  void LogTwoMessages() {
    modem->Form().LogMessage("T", "0", true, false,
                             {"RA3XYZ", "Each and All", "Every One", "0", "first", "x"});
    modem->Form().LogMessage("T", "0", true, false,
                             {"UA9ABC", "Each and All", "Every One", "0", "second", "y"});
  }

 private slots:
  void init() {
    modem = std::make_unique<OffscreenModem>("editing", DesignSettings, TestMixerDevice);
    QVERIFY(modem->Exposed);
    c = &modem->Controls();
    e = &c->Editing;
    editing = &modem->Form().Editing();
    source = &modem->Form().Addressing();
  }
  void cleanup() {
    QCoreApplication::processEvents();  // no answer left for the next test
    modem.reset();
  }

  void presetButtonsAppendTheirTextAtTheEnd() {
    TPresetForm& presets = *modem->Dialogs().PresetForm;
    for (int n = 0; n < 9; ++n)
      presets.Edits[static_cast<std::size_t>(n)]->setText(QString::number(n + 1));
    QPlainTextEdit* memo = e->MemoSMS;
    memo->setPlainText(QStringLiteral("ab"));
    QTextCursor start = memo->textCursor();
    start.setPosition(0);
    memo->setTextCursor(start);

    for (QToolButton* button : e->SpeedButtons) QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(e->SpeedButtons[8], Qt::MiddleButton);
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab1234567899"));
    QCOMPARE(memo->textCursor().position(), memo->toPlainText().size());

    // The right button only opens the preset window.
    QVERIFY(!presets.isVisible());
    QTest::mouseClick(e->SpeedButtons[2], Qt::RightButton);
    QVERIFY(presets.isVisible());
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab1234567899"));

    // Nothing while a time request is prepared.
    PrepareTimeRequest();
    QTest::mouseClick(e->SpeedButtons[0], Qt::LeftButton);
    QCOMPARE(memo->toPlainText(), QStringLiteral("Time Request"));
  }

  void receiveClearEmptiesTheWindowAndCountersButNotTheLog() {
    LogTwoMessages();
    FrameDecoder& decoder = modem->Form().Decoder();
    decoder.NewSMSCount = 2;
    decoder.NewFileCount = 1;
    modem->Form().RebuildCaption();
    QTest::mouseClick(e->SbClearRx, Qt::LeftButton);
    QVERIFY(c->Messages.MemoSMSFrom->toPlainText().isEmpty());
    QCOMPARE(decoder.NewSMSCount, 0);
    QCOMPARE(decoder.NewFileCount, 0);
    QCOMPARE(modem->Form().windowTitle(), QStringLiteral("Unknown - Ormel 2.0b"));

    // "Log" shows every message since start, in black.
    e->SbLog->setEnabled(true);  // as the first decoded frame does
    QTest::mouseClick(e->SbLog, Qt::LeftButton);
    const QString shown = c->Messages.MemoSMSFrom->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("first")));
    QVERIFY(shown.contains(QStringLiteral("second")));
    QTextCursor cursor(c->Messages.MemoSMSFrom->document());
    cursor.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(cursor.charFormat().foreground().color(), QColor(Qt::black));
    QCOMPARE(decoder.NewSMSCount, 0);
  }

  void transmitClearAndEscReturnToAnEmptyText() {
    for (const bool byKey : {false, true}) {
      PrepareTimeRequest();
      if (byKey) {
        modem->Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&modem->Form()));
        e->MemoSMS->setFocus();
        QTest::keyClick(e->MemoSMS, Qt::Key_Escape);
      } else {
        QTest::mouseClick(e->SbClearTx, Qt::LeftButton);
      }
      QVERIFY(!source->TimeRequestPending);
      QVERIFY(!source->TxFileMode);
      QVERIFY(source->TxTextMode);
      QVERIFY(!e->MemoSMS->isReadOnly());
      QVERIFY(e->MemoSMS->toPlainText().isEmpty());
      QVERIFY(c->Addressing.BtnAutoanswer->isEnabled());
    }
    QVERIFY(e->MemoSMS->hasFocus());
  }

  void textLoadsAFileIntoTheMemo() {
    const QString path = TempPath(QStringLiteral("letter.txt"));
    WriteFile(path, "\xCF\xF0\xE8\xE2\xE5\xF2\r\nline two\r\n");  // "Привет"
    PrepareTimeRequest();
    AnswerFileDialog(path);
    QTest::mouseClick(e->SbOpenText, Qt::LeftButton);
    QCOMPARE(e->MemoSMS->toPlainText(), QStringLiteral("Привет\nline two\n"));
    QVERIFY(!e->MemoSMS->isReadOnly());
    QVERIFY(source->TxTextMode);
    QVERIFY(!source->TxFileMode);
    QVERIFY(!source->TimeRequestPending);  // sent as a text, not as a time request
    QVERIFY(c->Addressing.BtnAutoanswer->isEnabled());

    // Cancelled, or the file gone before it is read: nothing changes.
    const auto cancelled = AnswerFileDialog({});
    e->mnuOpenText->trigger();
    QVERIFY(*cancelled);
    const QString gone = TempPath(QStringLiteral("gone.txt"));
    WriteFile(gone, "gone");
    const auto vanished = AnswerFileDialog(gone, [gone] { QFile::remove(gone); });
    QTest::mouseClick(e->SbOpenText, Qt::LeftButton);
    QVERIFY(*vanished);
    QCOMPARE(e->MemoSMS->toPlainText(), QStringLiteral("Привет\nline two\n"));

    // Ignored while a transmission runs: no dialog at all.
    const AsIfTransmitting transmitting(*modem);
    QVERIFY(!OpensModal([&] { QTest::mouseClick(e->SbOpenText, Qt::LeftButton); }));
  }

  // No file dialog exists, and so none reads or watches a message folder,
  // until one is shown; then it starts in its folder, and stays the same
  // dialog for the next time.
  void fileDialogsAreMadeWhenFirstShownInTheirFolders() {
    QVERIFY(modem->Form().findChildren<QFileDialog*>().isEmpty());
    QString opened, saved;
    QFileDialog* first = nullptr;
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
      opened = dialog.directory().absolutePath();
      first = &dialog;
      dialog.reject();
    });
    QTest::mouseClick(e->SbOpenText, Qt::LeftButton);
    QCOMPARE(opened, QDir(TempPath(QStringLiteral("OutBox"))).absolutePath());
    QCOMPARE(modem->Form().findChildren<QFileDialog*>().size(), 1);
    const auto again = AnswerFileDialog({});
    QTest::mouseClick(e->SbOpenFile, Qt::LeftButton);
    QVERIFY(*again);
    QCOMPARE(modem->Form().findChildren<QFileDialog*>(), QList<QFileDialog*>{first});

    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
      saved = dialog.directory().absolutePath();
      dialog.reject();
    });
    e->mnuSaveLog->setEnabled(true);  // as the first decoded frame does
    e->mnuSaveLog->trigger();
    QCOMPARE(saved, QDir(TempPath(QStringLiteral("LogFiles"))).absolutePath());
  }

  void textThatCannotBeReadKeepsTheMemoAndSaysWhy() {
    const QString path = TempPath(QStringLiteral("locked.txt"));
    WriteFile(path, "x");
    PrepareTimeRequest();
    ModalBoxes boxes;
    // The name now stands for a folder, which cannot be read as a text.
    AnswerFileDialog(path, [&] {
      QFile::remove(path);
      QDir().mkdir(path);
    });
    QTest::mouseClick(e->SbOpenText, Qt::LeftButton);
    QCOMPARE(boxes.Titles, QStringList{QStringLiteral("Orme")});
    QVERIFY2(boxes.Texts.value(0).startsWith(QStringLiteral("Cannot read the text file")),
             qPrintable(boxes.Texts.value(0)));
    QCOMPARE(e->MemoSMS->toPlainText(), QStringLiteral("Time Request"));
    QVERIFY(e->MemoSMS->isReadOnly());
    QVERIFY(source->TimeRequestPending);
  }

  // A FIFO chosen as a text is refused at once: the window never waits
  // for a writer that may never come.
  void aTextThatIsNoFileIsRefusedAtOnce() {
    const QString path = TempPath(QStringLiteral("pipe.txt"));
    WriteFile(path, "x");
    ModalBoxes boxes;
    AnswerFileDialog(path, [&] {
      QFile::remove(path);
      QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    });
    QTest::mouseClick(e->SbOpenText, Qt::LeftButton);
    QCOMPARE(boxes.Texts,
             QStringList{QStringLiteral("Cannot read the text file \"%1\": it is not a "
                                        "regular file.")
                             .arg(path)});
    QVERIFY(e->MemoSMS->toPlainText().isEmpty());
  }

  void fileChoosesAFileToSend() {
    const QString path = TempPath(QStringLiteral("photo.jpg"));
    WriteFile(path, "\xFF\xD8\xFF");
    PrepareTimeRequest();
    AnswerFileDialog(path);
    QTest::mouseClick(e->SbOpenFile, Qt::LeftButton);
    QCOMPARE(editing->TxFilePath, path.toStdString());
    QVERIFY(source->TxFileMode);
    QVERIFY(!source->TimeRequestPending);  // sent as a file, not as a time request
    QCOMPARE(e->MemoSMS->toPlainText(), QStringLiteral("File : photo.jpg"));
    QVERIFY(e->MemoSMS->isReadOnly());

    // A file gone before it is checked leaves none chosen and the memo.
    const QString gone = TempPath(QStringLiteral("gone.bin"));
    WriteFile(gone, "x");
    const auto vanished = AnswerFileDialog(gone, [gone] { QFile::remove(gone); });
    e->mnuOpenFile->trigger();
    QVERIFY(*vanished);
    QVERIFY(editing->TxFilePath.empty());
    QCOMPARE(e->MemoSMS->toPlainText(), QStringLiteral("File : photo.jpg"));

    const AsIfTransmitting transmitting(*modem);
    QVERIFY(!OpensModal([&] { QTest::mouseClick(e->SbOpenFile, Qt::LeftButton); }));
  }

  void inBoxOpensTheFolderOnTheDesktop() {
    FakeOpener desktop(QStringLiteral("printf '%s' \"$1\" > \"$1.opened\""));
    const QString inBox = TempPath(QStringLiteral("InBox"));  // made at start
    QVERIFY(QFileInfo(inBox).isDir());
    ModalBoxes boxes;
    QTest::mouseClick(e->SbOpenInBox, Qt::LeftButton);
    QFile opened(inBox + QStringLiteral(".opened"));
    QVERIFY(RunUntil([&] { return opened.exists() && opened.size() > 0; }));
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(opened.readAll()), inBox);
    QTest::qWait(100);  // the opener's end is seen
    QVERIFY(boxes.Texts.isEmpty());
    QVERIFY(WarningsShown().isEmpty());
  }

  // When the folder cannot be opened, the warning names it and says why:
  // the opener's answer when it ends with an error, no program to open it
  // with, or no folder to open.
  void anInBoxThatCannotBeOpenedSaysWhy() {
    const QString inBox = TempPath(QStringLiteral("InBox"));
    {
      FakeOpener nothingOpensFolders(
          QStringLiteral("echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3"));
      ModalBoxes boxes;
      QTest::mouseClick(e->SbOpenInBox, Qt::LeftButton);
      const QString text = QStringLiteral(
                               "Cannot open the InBox folder \"%1\": xdg-open: no method "
                               "available for opening '%1' (xdg-open's exit status 3).")
                               .arg(inBox);
      QVERIFY(RunUntil([&] { return WarningsShown().contains(text); }));
      QVERIFY(boxes.Texts.isEmpty());  // the box waits for no answer
      for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(window)) window->close();
    }
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir noPrograms;
    qputenv("PATH", noPrograms.path().toLocal8Bit());
    {
      ModalBoxes boxes;
      QTest::mouseClick(e->SbOpenInBox, Qt::LeftButton);
      QCOMPARE(boxes.Texts,
               QStringList{QStringLiteral("Cannot open the InBox folder \"%1\": there is "
                                          "no file manager to open it with (xdg-open "
                                          "is not installed).")
                               .arg(inBox)});
    }
    qputenv("PATH", path);
    QVERIFY(QDir(inBox).removeRecursively());
    ModalBoxes boxes;
    QTest::mouseClick(e->SbOpenInBox, Qt::LeftButton);
    QCOMPARE(boxes.Texts,
             QStringList{QStringLiteral("Cannot open the InBox folder \"%1\": No such file or "
                                        "directory.")
                             .arg(inBox)});
  }

  void citationQuotesTheSelection() {
    QTextEdit* received = c->Messages.MemoSMSFrom;
    received->setPlainText(QStringLiteral("hello world"));
    const auto select = [received](int from, int to) {
      QTextCursor cursor(received->document());
      cursor.setPosition(from);
      cursor.setPosition(to, QTextCursor::KeepAnchor);
      received->setTextCursor(cursor);
    };

    // Nothing selected: nothing quoted.
    QTest::mouseClick(e->SbCitation, Qt::LeftButton);
    QVERIFY(e->MemoSMS->toPlainText().isEmpty());

    select(6, 11);
    QCOMPARE(e->SbCitation->toolTip(), QStringLiteral("world"));
    QTest::mouseClick(e->SbCitation, Qt::LeftButton);
    QCOMPARE(e->MemoSMS->toPlainText(), QStringLiteral("\"world\"\n"));
    e->MemoSMS->setPlainText(QStringLiteral("reply"));
    QTest::mouseClick(e->SbCitation, Qt::LeftButton);
    QCOMPARE(e->MemoSMS->toPlainText(), QStringLiteral("reply\n\"world\""));
    QCOMPARE(e->MemoSMS->textCursor().position(), e->MemoSMS->toPlainText().size());

    // Not into a read-only memo.
    PrepareTimeRequest();
    QTest::mouseClick(e->SbCitation, Qt::LeftButton);
    QCOMPARE(e->MemoSMS->toPlainText(), QStringLiteral("Time Request"));

    // The hint holds at most 256 characters of the selection.
    received->setPlainText(QString(300, QLatin1Char('a')));
    select(0, 255);
    QCOMPARE(e->SbCitation->toolTip(), QString(255, QLatin1Char('a')));
    select(0, 300);
    QCOMPARE(e->SbCitation->toolTip(), QString(256, QLatin1Char('a')) + QStringLiteral(" ..."));
  }

  void saveLogWritesTheChosenFile() {
    LogTwoMessages();
    MessageLog& log = modem->Form().Messages().Log();
    QVERIFY(!log.LogSaved);
    const QString before = QString::fromStdString(NowText());
    QString proposed;
    const QString path = TempPath(QStringLiteral("saved.txt"));
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
      proposed = QFileInfo(dialog.selectedFiles().value(0)).fileName();
      TypeFileName(dialog, path);
      static_cast<QDialog&>(dialog).accept();  // the file dialog's own checks run
    });
    e->mnuSaveLog->setEnabled(true);  // as the first decoded frame does
    e->mnuSaveLog->trigger();
    const QString after = QString::fromStdString(NowText());
    QVERIFY2(proposed == before + ".txt" || proposed == after + ".txt", qPrintable(proposed));
    QVERIFY(QRegularExpression(QStringLiteral(R"(^\d\d\.\d\d\.\d{4} \d\d\.\d\d\.\d\d\.txt$)"))
                .match(proposed)
                .hasMatch());
    QCOMPARE(ReadFile(path), log.Text());
    QVERIFY(log.LogSaved);
  }

  void saveLogCancelledOrFailedLeavesTheLogToBeSaved() {
    LogTwoMessages();
    MessageLog& log = modem->Form().Messages().Log();
    e->mnuSaveLog->setEnabled(true);
    const auto cancelled = AnswerFileDialog({});
    e->mnuSaveLog->trigger();
    QVERIFY(*cancelled);
    QVERIFY(!log.LogSaved);  // the save at exit still happens

    ModalBoxes boxes;
    // The chosen folder is gone before the log is written.
    const QString folder = TempPath(QStringLiteral("Logs"));
    QDir().mkdir(folder);
    AnswerFileDialog(folder + QStringLiteral("/log.txt"), [&] { QDir().rmdir(folder); });
    e->mnuSaveLog->trigger();
    QCOMPARE(boxes.Titles, QStringList{QStringLiteral("Orme")});
    QVERIFY2(boxes.Texts.value(0).startsWith(QStringLiteral("Cannot write the message log")),
             qPrintable(boxes.Texts.value(0)));
    QVERIFY(!log.LogSaved);

    const AsIfTransmitting transmitting(*modem);
    QVERIFY(!OpensModal([&] { e->mnuSaveLog->trigger(); }));
  }

  void volumeFormulasBothWays() {
    for (int p = 0; p <= 255; ++p) {
      QCOMPARE(MixerVolumeOf(p), 65535u - std::uint32_t(p) * 257u);
      QCOMPARE(SliderPositionOf(MixerVolumeOf(p)), p);
    }
    const struct {
      std::uint32_t volume;
      int position;
    } reads[] = {{65535, 0}, {65534, 0}, {65279, 0}, {65278, 1}, {256, 254}, {0, 255}, {70000, 0}};
    for (const auto& r : reads) QCOMPARE(SliderPositionOf(r.volume), r.position);
    const struct {
      int position;
      const char* text;
      QColor color;
    } labels[] = {{0, "Volume : 255", Lime},
                  {240, "Volume : 015", Lime},
                  {241, "Volume : 014", DarkGreen},
                  {255, "Volume : 000", DarkGreen}};
    for (const auto& l : labels) {
      QCOMPARE(VolumeLabelText(l.position), QString::fromLatin1(l.text));
      QCOMPARE(VolumeLabelColor(l.position), l.color);
    }
  }

  void volumeSliderWithoutMixer() {
    e->Mixer1->Close();
    QSlider* slider = e->tbMain;
    // The slider is set from the mixer (volume 0 without one) with its own
    // handler held off.
    bool updatingWhileMoved = false;
    connect(slider, &QSlider::valueChanged, this,
            [&] { updatingWhileMoved = editing->MixerUpdating; });
    editing->Mixer1ControlChange();
    QCOMPARE(slider->value(), 255);
    QVERIFY(updatingWhileMoved);
    QVERIFY(!editing->MixerUpdating);
    QCOMPARE(e->LabelSBVol->text(), QStringLiteral("Volume : 000"));
    QCOMPARE(FontColor(e->LabelSBVol), DarkGreen);

    // Moved by the user: the label follows.
    QTest::keyClick(slider, Qt::Key_Home);
    QCOMPARE(slider->value(), 0);
    QCOMPARE(e->LabelSBVol->text(), QStringLiteral("Volume : 255"));
    QCOMPARE(FontColor(e->LabelSBVol), Lime);
    // Held off while the mixer's value is being shown.
    editing->MixerUpdating = true;
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(e->LabelSBVol->text(), QStringLiteral("Volume : 255"));
    editing->MixerUpdating = false;
  }

  // The warning does not wait for an answer (start-up goes on); a second
  // failure shows in the same box.
  void mixerThatCannotBeOpenedWarns() {
    AlsaTestConfig alsa("editing-no-mixer");  // sound devices, but no card
    const auto warnings = [] {                // other windows may have their own boxes
      QList<QMessageBox*> shown;
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box && box->isVisible() && box->text() == QStringLiteral("Can`t open mixer."))
          shown.push_back(box);
      }
      return shown;
    };
    QVERIFY(!e->Mixer1->Open(0));
    QVERIFY(!e->Mixer1->Open(0));
    const QList<QMessageBox*> shown = warnings();
    QCOMPARE(shown.size(), 1);
    QVERIFY(!shown[0]->isModal());
    QCOMPARE(shown[0]->windowTitle(), QStringLiteral("Warning"));
    shown[0]->close();
    QVERIFY(warnings().isEmpty());
  }

  void volumeSliderFollowsTheMixerWithoutWritingBack() {
    TestMixer mixer;
    QVERIFY(mixer.Loaded());
    const auto writes = [&mixer] { return mixer.Writes(); };
    QSlider* slider = e->tbMain;
    int changes = 0;
    connect(e->Mixer1, &TMixerControl::OnControlChange, this, [&] { ++changes; });
    // As the settings dialog does when it opens the mixer.
    QVERIFY(e->Mixer1->Open(0));
    const int before = writes();
    editing->Mixer1ControlChange();
    const int start = SliderPositionOf(e->Mixer1->GetControlValue(MixerVolume));
    QVERIFY(start > 0);
    QCOMPARE(slider->value(), start);
    QCOMPARE(e->LabelSBVol->text(), VolumeLabelText(start));
    QCOMPARE(writes(), before);

    // Moved to the top: full volume; the mixer's announcement of that
    // change leaves the slider where it is and writes nothing more.
    QTest::keyClick(slider, Qt::Key_Home);
    const int moved = writes();  // one write per channel
    QVERIFY(moved > before);
    QCOMPARE(e->Mixer1->GetControlValue(MixerVolume), 65535u);
    QVERIFY(QTest::qWaitFor([&] { return changes == 1; }, 5000));
    QCOMPARE(slider->value(), 0);
    QCOMPARE(e->LabelSBVol->text(), QStringLiteral("Volume : 255"));
    QCOMPARE(writes(), moved);

    // Another program turns the volume down: the slider and the label
    // follow, and nothing is written back.
    TAlsaMixer other;
    QVERIFY(other.Open("default"));
    other.Set(0, 3);
    const int set = writes();
    QVERIFY(set > moved);
    QVERIFY(QTest::qWaitFor([&] { return changes == 2; }, 5000));
    const int quiet = SliderPositionOf(e->Mixer1->GetControlValue(MixerVolume));
    QVERIFY(quiet > 200);
    QCOMPARE(slider->value(), quiet);
    QCOMPARE(e->LabelSBVol->text(), VolumeLabelText(quiet));
    QCOMPARE(FontColor(e->LabelSBVol), VolumeLabelColor(quiet));
    QTest::qWait(100);
    QCOMPARE(writes(), set);
    QCOMPARE(changes, 2);
    e->Mixer1->Close();
  }

  // The card takes its volume control away (a device reconfigured or gone):
  // the slider shows no volume and moving it reaches nothing; when the
  // control comes back the slider follows it again.
  void vanishedMixerControlIsHarmless() {
    TestMixer mixer;
    QVERIFY(mixer.Loaded());
    QSlider* slider = e->tbMain;
    int changes = 0;
    connect(e->Mixer1, &TMixerControl::OnControlChange, this, [&] { ++changes; });
    QVERIFY(e->Mixer1->Open(0));
    QTest::keyClick(slider, Qt::Key_Home);  // full volume
    QVERIFY(QTest::qWaitFor([&] { return changes == 1; }, 5000));

    mixer.SetPresent(false);
    QVERIFY(QTest::qWaitFor([&] { return changes == 2; }, 5000));
    QCOMPARE(slider->value(), 255);
    QCOMPARE(e->LabelSBVol->text(), QStringLiteral("Volume : 000"));
    const int writes = mixer.Writes();
    QTest::keyClick(slider, Qt::Key_PageUp);
    QCOMPARE(mixer.Writes(), writes);

    mixer.SetPresent(true);
    QVERIFY(QTest::qWaitFor([&] { return changes >= 3; }, 5000));
    QCOMPARE(slider->value(), 0);  // the control kept its full volume
    e->Mixer1->Close();
  }

  void volumeSliderFillsFromTheBottom() {
    QSlider* slider = e->tbMain;
    slider->setValue(200);  // quiet: the handle is near the bottom
    const QImage picture = slider->grab().toImage();
    const QColor fill = slider->palette().color(QPalette::Highlight);
    const auto filledRows = [&](int from, int to) {
      int rows = 0;
      for (int y = from; y < to; ++y) {
        bool filled = false;
        for (int x = 0; x < picture.width(); ++x) {
          const QColor pixel = picture.pixelColor(x, y);
          filled = filled || (std::abs(pixel.hue() - fill.hue()) < 20 && pixel.saturation() > 100);
        }
        rows += filled;
      }
      return rows;
    };
    const int h = picture.height();
    QCOMPARE(filledRows(0, h / 2), 0);
    QVERIFY(filledRows(h * 3 / 4, h) > 0);
  }

  void soundImageStartsTheDesktopsMixer() {
    // A mixer program of our own on the search path writes what it was
    // started with.
    const QString bin = TempPath(QStringLiteral("bin"));
    QDir().mkdir(bin);
    const QString started = TempPath(QStringLiteral("started"));
    const QString program = bin + QStringLiteral("/pavucontrol");
    WriteFile(program, "#!/bin/sh\necho \"$@\" >> '" + started.toStdString() + "'\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit());

    QTest::mouseClick(e->ImageSnd, Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return ReadFile(started) == "--tab=3\n"; }, 10000));
    QTest::mouseClick(e->ImageSnd, Qt::RightButton);
    QVERIFY(QTest::qWaitFor([&] { return ReadFile(started) == "--tab=3\n--tab=4\n"; }, 10000));
    QTest::mouseClick(e->ImageSnd, Qt::MiddleButton);

    // None installed: the operator is told.
    qputenv("PATH", TempPath(QStringLiteral("nothing")).toLocal8Bit());
    ModalBoxes boxes;
    QTest::mouseClick(e->ImageSnd, Qt::LeftButton);
    qputenv("PATH", path);
    QCOMPARE(boxes.Titles, QStringList{QStringLiteral("Warning")});
    QCOMPARE(boxes.Texts, QStringList{NoSystemMixerText});
    QTest::qWait(200);
    QCOMPARE(ReadFile(started), std::string("--tab=3\n--tab=4\n"));
  }

  void audibleWarningImagesSwitchTheSignal() {
    TSettingsForm& settings = modem->Settings();
    settings.cbAWS->setChecked(true);
    QTest::mouseDClick(e->ImageAWS, Qt::LeftButton);
    QVERIFY(e->ImageAWS->isHidden());
    QVERIFY(!settings.cbAWS->isChecked());
    QTest::mouseDClick(e->ImageNoAWS, Qt::LeftButton);
    QVERIFY(e->ImageAWS->isVisible());
    QVERIFY(settings.cbAWS->isChecked());
  }

  void contactListOpensFromTheLabelsAndF5() {
    TCntListForm& contacts = *modem->Dialogs().CntListForm;
    const AddressingWidgets& a = c->Addressing;
    for (QLabel* label : {a.LabelCallSign, a.LabelGroup, a.LabelFor}) {
      QTest::mouseClick(label, Qt::LeftButton);
      QVERIFY(!contacts.isVisible());
      QTest::mouseClick(label, Qt::RightButton);
      QVERIFY(contacts.isVisible());
      contacts.hide();
    }
    modem->Form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&modem->Form()));
    QTest::keyClick(&modem->Form(), Qt::Key_F5);
    QVERIFY(contacts.isVisible());
  }
};

QTEST_MAIN(MessageEditingTest)
#include "MessageEditingTest.moc"
