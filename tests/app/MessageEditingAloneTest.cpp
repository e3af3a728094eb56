// The message editing built on its own, as its constructor asks: its
// controls on a bare QMainWindow, the message display, the preset window
// over the one fake of the dialogs' interface, no TMainModemForm; the
// addressing and the audio engine are the lambdas of its links, which
// record what they are told. A preset button appends its text or, with the
// right button, opens the preset window; both Clear buttons; Text and File
// switch the transmit source through the links, and nothing is loaded
// while the engine transmits.

#include <QTest>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/MessageEditing.h"
#include "app/ModemDialogs.h"
#include "settings/TPresetForm.h"
#include "shared/SharedState.h"
#include "tests/support/CountingOptionsView.h"
#include "tests/support/FakeMainWindowLink.h"
#include "tests/support/FileDialogName.h"
#include "widgets/TLazyFileDialog.h"

namespace {

using Calls = std::vector<std::string>;

// The room with only what it takes; the window outlives it, as the main
// window does its rooms.
struct AloneEditing {
  QMainWindow Window;
  MainFormControls Controls{Window};
  TSharedState Shared;
  CountingOptionsView OptionsView;
  FakeMainWindowLink Link;
  TPresetForm Presets{Link, Shared};
  ModemDialogs Dialogs{.PresetForm = &Presets};
  MessageDisplay Messages{*Controls.Messages.MemoSMSFrom};
  MessageEditing Editing{Controls.Editing, Window, Shared.Options, OptionsView, Dialogs, Messages};

  // What the links answer, and what they were told, in order.
  bool Transmitting = false;
  Calls Told;

  AloneEditing() {
    Editing.Links = {
        .TxActive = [this] { return Transmitting; },
        .ClearTxSource = [this] { Told.push_back("ClearTxSource"); },
        .SourceIsText = [this] { Told.push_back("SourceIsText"); },
        .SourceIsFile = [this] { Told.push_back("SourceIsFile"); },
        .UpdateTxControls = [this] { Told.push_back("UpdateTxControls"); },
        .InBoxFolder = [] { return std::filesystem::path(); },
    };
  }
};

// Answers the open dialog at the next turn of the event loop, with path
// typed and accepted; the flag tells whether the dialog was open then.
std::shared_ptr<bool> AnswerOpenDialog(QFileDialog& dialog, const QString& path) {
  auto shown = std::make_shared<bool>(false);
  QTimer::singleShot(0, &dialog, [&dialog, path, shown] {
    *shown = dialog.isVisible();
    if (!*shown) return;
    TypeFileName(dialog, path);
    static_cast<QDialog&>(dialog).accept();  // the file dialog's own checks run
  });
  return shown;
}

}  // namespace

class MessageEditingAloneTest : public QObject {
  Q_OBJECT

  std::unique_ptr<AloneEditing> room;
  QTemporaryDir folder;

  QString WrittenFile(const QString& name, const std::string& bytes) const {
    const QString path = QDir(folder.path()).filePath(name);
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    return path;
  }

 private slots:
  void init() { room = std::make_unique<AloneEditing>(); }
  void cleanup() { room.reset(); }

  // A preset button appends its text at the end; the right button only
  // opens the preset window; a read-only memo (a file or a time request
  // prepared) takes nothing.
  void presetButtonsAppendOrOpenThePresets() {
    EditingWidgets& e = room->Controls.Editing;
    room->Presets.Edits[2]->setText(QStringLiteral(" 73!"));
    e.MemoSMS->setPlainText(QStringLiteral("QSL"));
    QTest::mouseClick(e.SpeedButtons[2], Qt::LeftButton);
    QCOMPARE(e.MemoSMS->toPlainText(), QStringLiteral("QSL 73!"));

    QVERIFY(!room->Presets.isVisible());
    QTest::mouseClick(e.SpeedButtons[2], Qt::RightButton);
    QVERIFY(room->Presets.isVisible());
    QCOMPARE(e.MemoSMS->toPlainText(), QStringLiteral("QSL 73!"));

    e.MemoSMS->setReadOnly(true);
    QTest::mouseClick(e.SpeedButtons[2], Qt::LeftButton);
    QCOMPARE(e.MemoSMS->toPlainText(), QStringLiteral("QSL 73!"));
  }

  // The transmit Clear gives the source back to the memo through the
  // addressing; the receive Clear empties the receive window, not the log,
  // and tells the decoder and the caption.
  void clearButtonsClearTheirPane() {
    EditingWidgets& e = room->Controls.Editing;
    QTest::mouseClick(e.SbClearTx, Qt::LeftButton);
    QCOMPARE(room->Told, (Calls{"ClearTxSource", "UpdateTxControls"}));

    QSignalSpy cleared(&room->Editing, &MessageEditing::ReceivedCleared);
    QSignalSpy caption(&room->Editing, &MessageEditing::CaptionChanged);
    room->Messages.LogMessage("T", "0", true, false,
                              {"RA3XYZ", "Each and All", "Every One", "0", "first", "x"});
    const QTextEdit& received = *room->Controls.Messages.MemoSMSFrom;
    QVERIFY(received.toPlainText().contains(QStringLiteral("first")));
    QTest::mouseClick(e.SbClearRx, Qt::LeftButton);
    QVERIFY(received.toPlainText().isEmpty());
    QVERIFY(room->Messages.Log().Text().find("first") != std::string::npos);
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(caption.count(), 1);
  }

  // Text loads a file into the writable memo and makes it the source;
  // File chooses a file to send and shows its name read-only; neither
  // opens its dialog while the engine transmits.
  void textAndFileSwitchTheSource() {
    QVERIFY(folder.isValid());
    EditingWidgets& e = room->Controls.Editing;
    MessageEditing& editing = room->Editing;
    const QString text = WrittenFile(QStringLiteral("letter.txt"), "line one\r\nline two");
    const QString file = WrittenFile(QStringLiteral("photo.jpg"), "\xFF\xD8\xFF");

    const auto textShown = AnswerOpenDialog(e.OpenDialog->Dialog(), text);
    QTest::mouseClick(e.SbOpenText, Qt::LeftButton);
    QVERIFY(*textShown);
    QCOMPARE(room->Told, (Calls{"SourceIsText", "UpdateTxControls"}));
    QCOMPARE(e.MemoSMS->toPlainText(), QStringLiteral("line one\nline two"));
    QVERIFY(!e.MemoSMS->isReadOnly());

    room->Told.clear();
    const auto fileShown = AnswerOpenDialog(e.OpenDialog->Dialog(), file);
    QTest::mouseClick(e.SbOpenFile, Qt::LeftButton);
    QVERIFY(*fileShown);
    QCOMPARE(room->Told, (Calls{"SourceIsFile", "UpdateTxControls"}));
    QCOMPARE(editing.TxFilePath, file.toStdString());
    QCOMPARE(e.MemoSMS->toPlainText(), QStringLiteral("File : photo.jpg"));
    QVERIFY(e.MemoSMS->isReadOnly());

    room->Told.clear();
    room->Transmitting = true;
    for (QPushButton* button : {e.SbOpenText, e.SbOpenFile}) {
      const auto shown = AnswerOpenDialog(e.OpenDialog->Dialog(), text);
      QTest::mouseClick(button, Qt::LeftButton);
      QCoreApplication::processEvents();
      QVERIFY(!*shown);
    }
    QVERIFY(room->Told.empty());
    QCOMPARE(e.MemoSMS->toPlainText(), QStringLiteral("File : photo.jpg"));
  }

  // A double click on the audible-warning images switches the signal in
  // the options and tells the options' view.
  void warningImagesSwitchTheSignal() {
    EditingWidgets& e = room->Controls.Editing;
    TModemSettings& options = room->Shared.Options;
    QVERIFY(options.AWS);
    QTest::mouseDClick(e.ImageAWS, Qt::LeftButton);
    QVERIFY(!options.AWS);
    QVERIFY(e.ImageAWS->isHidden());
    QTest::mouseDClick(e.ImageNoAWS, Qt::LeftButton);
    QVERIFY(options.AWS);
    QVERIFY(!e.ImageAWS->isHidden());
    QCOMPARE(room->OptionsView.AwsShown, 2);
  }
};

QTEST_MAIN(MessageEditingAloneTest)
#include "MessageEditingAloneTest.moc"
