/*
 * Runs inside the station program and serves the test over standard input and output. A socket
 * notifier on standard input collects bytes into complete lines and queues them. Once Attach finds
 * the shown main window with its dialogs, RunQueued runs the queued commands in order and writes
 * one compact JSON reply per command. Attach also builds the table of named controls and swaps the
 * decoder's clock setter for a recorder. Run turns each command into QTest mouse and key events on
 * those controls, and State gathers what the operator sees. While commands run, input is switched
 * off and a flag blocks re-entry, so events handled during a command never start another.
 */
#include "tests/acceptance/StationControl.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/ModemDisplays.h"
#include "app/SettingsFile.h"
#include "app/TMainModemForm.h"
#include "app/Transmitter.h"
#include "settings/TAtnSetupForm.h"
#include "settings/TCntListForm.h"
#include "settings/TFirstPassForm.h"
#include "settings/TNextPassForm.h"
#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"
#include "widgets/Cp1251.h"

namespace {

QString PathText(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

// Station::Do turns any reply carrying "error" into a StationFault.
QJsonObject Error(const QString& text) { return {{"error", text}}; }

// The operator's typing: the old text selected and typed over. A letter
// beyond ASCII (Cyrillic on the operator's keyboard) has no key code of its
// own here: its key event carries the letter as its text.
void TypeOver(QWidget* widget, const QString& text) {
  widget->setFocus();
  QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(widget, Qt::Key_Delete);
  for (const QChar c : text) {
    // A newline becomes Return, so multi-line text reaches a memo as separate lines.
    if (c == QLatin1Char('\n'))
      QTest::keyClick(widget, Qt::Key_Return);
    else if (c.unicode() < 0x80)
      QTest::keyClick(widget, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Pixels of the waterfall's row at Hz that show a signal (the bright end of
// the colour map), the row above and below included; the span of the
// waterfall as the menu sets it.
int LitPixels(const QImage& waterfall, int WtfRange, double Hz) {
  // The waterfall's span in bins for each menu setting; any WtfRange above 1 gets 2047.
  const double bins = WtfRange == 0 ? 409 : WtfRange == 1 ? 1024 : 2047;
  // Hz over 48000/4096 (11.71875) gives a bin, counted from the bottom up. Example: WtfRange 1 and
  // 1500 Hz give bin 128; with a 512-row image the centre is (1024 - 128) * 512 / 1024 = 448, so
  // rows 447 to 449 are scanned.
  const int centre = static_cast<int>((bins - Hz / (48000.0 / 4096)) * waterfall.height() / bins);
  int lit = 0;
  // The bounds are clamped to the image; a centre more than one row outside it scans no row and
  // yields 0.
  for (int row = std::max(0, centre - 1); row <= std::min(waterfall.height() - 1, centre + 1);
       ++row) {
    int inRow = 0;
    for (int x = 0; x < waterfall.width(); ++x)
      if (qGreen(waterfall.pixel(x, row)) + qBlue(waterfall.pixel(x, row)) > 300) ++inRow;
    // The best of the three rows is kept, not their sum.
    lit = std::max(lit, inRow);
  }
  return lit;
}

QJsonArray Items(const QComboBox* list) {
  QJsonArray items;
  for (int i = 0; i < list->count(); ++i) items.append(list->itemText(i));
  return items;
}

}  // namespace

StationControl::StationControl() : Input(STDIN_FILENO, QSocketNotifier::Read) {
  connect(&Input, &QSocketNotifier::activated, this, &StationControl::ReadInput);
  // A single-shot 20 ms timer retries the queue while the windows are not yet there.
  Retry.setInterval(20);
  Retry.setSingleShot(true);
  connect(&Retry, &QTimer::timeout, this, &StationControl::RunQueued);
}

void StationControl::ReadInput() {
  char buffer[4096];
  // One read may hold part of a line or several lines; Pending carries any unfinished tail over to
  // the next read.
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n <= 0) {
    // The test has gone: the station closes as at the operator's close.
    Input.setEnabled(false);
    if (Form) Form->close();
    return;
  }
  Pending.append(buffer, static_cast<qsizetype>(n));
  // Each complete line goes to the queue without its newline; text after the last newline stays in
  // Pending.
  for (qsizetype end = Pending.indexOf('\n'); end >= 0; end = Pending.indexOf('\n')) {
    Queue << QString::fromUtf8(Pending.left(end));
    Pending.remove(0, end + 1);
  }
  RunQueued();
}

void StationControl::RunQueued() {
  // A command can process events (QTest clicks, modal dialogs) and so reach here again; the flag
  // keeps the queue in order and one command at a time.
  if (Running || Queue.isEmpty()) return;
  // Without the windows nothing runs yet; the timer calls back in 20 ms.
  if (!Attach()) {
    Retry.start();
    return;
  }
  Running = true;
  // Input stays off while commands run, so no new line is read until the whole queue is done.
  Input.setEnabled(false);
  while (!Queue.isEmpty()) {
    // A line that is not a JSON object becomes an empty command: "do" and "name" are then empty,
    // and Run replies "no control ".
    const QJsonObject command = QJsonDocument::fromJson(Queue.takeFirst().toUtf8()).object();
    Reply(Run(command));
  }
  Input.setEnabled(true);
  Running = false;
}

// The windows once they all exist and the main window is shown; the clock
// setter is replaced then, before any frame can be decoded.
bool StationControl::Attach() {
  // Form is a QPointer, so a destroyed main window clears it and the next call attaches again.
  if (Form) return true;
  TMainModemForm* form = nullptr;
  // When several main forms exist, the last one in the list is used.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* candidate = qobject_cast<TMainModemForm*>(widget)) form = candidate;
  // A null NextPassForm means the dialogs are not all built yet.
  if (form == nullptr || form->Dialogs().NextPassForm == nullptr || !form->isVisible())
    return false;
  Form = form;
  // Answering true lets the decoder go on as if the clock had been set, while the stamp is only
  // recorded for State.
  form->Decoder().SetClock = [this](const std::string& Stamp) {
    ClockSettings << QString::fromStdString(Stamp);
    return true;
  };

  MainFormControls& c = form->Controls();
  const ModemDialogs& d = form->Dialogs();
  TSettingsForm& s = *d.SettingsForm;
  // Values are QPointers: a destroyed control reads as null, and Control then makes the command
  // fail with "no control".
  Controls = {
      {"BtnTX", c.Transmit.BtnTX},
      {"BtnBeacon", c.Transmit.BtnBeacon},
      {"BtnRX", c.Audio.BtnRX},
      {"BtnAllCall", c.Addressing.BtnAllCall},
      {"BtnAutoanswer", c.Addressing.BtnAutoanswer},
      {"sbTimeSync", c.Addressing.sbTimeSync},
      {"cbCallSign", c.Addressing.cbCallSign},
      {"cbGroup", c.Addressing.cbGroup},
      {"cbFor", c.Addressing.cbFor},
      {"mnuOrmel10", c.Addressing.mnuOrmel10},
      {"mnuOrmel11", c.Addressing.mnuOrmel11},
      {"mnuMorse", c.Addressing.mnuMorse},
      {"mnuAtnSetup", c.Addressing.mnuAtnSetup},
      {"MemoSMS", c.Editing.MemoSMS},
      {"SbClearRx", c.Editing.SbClearRx},
      {"SbClearTx", c.Editing.SbClearTx},
      {"SbOpenFile", c.Editing.SbOpenFile},
      {"mnuContactList", c.Editing.mnuContactList},
      {"mnuSettings", c.Layout.mnuSettings},
      {"SettingsForm", d.SettingsForm},
      {"SettingsForm.Pages", s.Pages},
      {"cbAWS", s.cbAWS},
      {"cbSimulationStability", s.cbSimulationStability},
      {"cbDisableAllCall", s.cbDisableAllCall},
      {"cbUseTimeSync", s.cbUseTimeSync},
      {"EditSyncWord", s.EditSyncWord},
      {"SeBeaconDelay", s.SeBeaconDelay},
      {"SbOk", s.SbOk},
      {"AtnSetupForm", d.AtnSetupForm},
  };
  // Edits and RadioButtons are paired by index and named from 1; RadioButtons must have at least
  // as many entries as Edits.
  for (std::size_t i = 0; i < d.AtnSetupForm->Edits.size(); ++i) {
    const QString n = QString::number(i + 1);
    Controls["AtnSetupForm.Edit" + n] = d.AtnSetupForm->Edits[i];
    Controls["AtnSetupForm.RadioButton" + n] = d.AtnSetupForm->RadioButtons[i];
  }
  return true;
}

QObject* StationControl::Control(const QString& Name) const {
  const auto it = Controls.find(Name);
  return it == Controls.end() ? nullptr : it->second.data();
}

QJsonObject StationControl::Run(const QJsonObject& Command) {
  const QString what = Command["do"].toString();
  if (what == "state") return State(Command);
  // The reply is false when the window refuses to close.
  if (what == "close") return {{"closed", Form->close()}};
  if (what == "openfile") {
    // The open dialog of "File", answered with the path once it shows.
    const QString path = Command["path"].toString();
    // The timer is local, so the dialog is answered only if it shows while this click is still
    // being handled.
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [path] {
      // Each 10 ms tick does nothing until a file dialog is the active modal widget.
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      dialog->setDirectory(QFileInfo(path).absolutePath());
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
          ->setText(QFileInfo(path).fileName());
      // Going through accept runs the dialog's own checks on the typed name, as an operator's OK
      // would.
      static_cast<QDialog*>(dialog)->accept();  // the dialog's own checks run
    });
    answer.start(10);
    QTest::mouseClick(Form->Controls().Editing.SbOpenFile, Qt::LeftButton);
    return {};
  }

  const QString name = Command["name"].toString();
  QObject* control = Control(name);
  if (control == nullptr) return Error("no control " + name);
  // Actions are checked only for being enabled, not for being visible.
  if (auto* action = qobject_cast<QAction*>(control)) {
    if (!action->isEnabled()) return Error(name + " is disabled");
    action->trigger();
    return {};
  }
  auto* widget = qobject_cast<QWidget*>(control);
  // closewindow comes before the visibility check, so a hidden window can be closed as well.
  if (what == "closewindow") return {{"closed", widget->close()}};
  if (!widget->isVisible()) return Error(name + " is not on the screen");
  if (!widget->isEnabled()) return Error(name + " is disabled");
  if (what == "click") {
    QTest::mouseClick(widget, Qt::LeftButton);
  } else if (what == "check") {
    auto* box = qobject_cast<QAbstractButton*>(widget);
    // On its mark, where it reacts however wide the layout makes it.
    if (box->isChecked() != Command["on"].toBool())
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    // State is checked again afterwards, so a click that changes nothing is reported as an error.
    if (box->isChecked() != Command["on"].toBool()) return Error(name + " did not change");
  } else if (what == "type") {
    auto* spin = qobject_cast<QSpinBox*>(widget);
    // A spin box gets its keys in its inner line edit.
    TypeOver(spin ? static_cast<QWidget*>(spin->findChild<QLineEdit*>()) : widget,
             Command["text"].toString());
  } else if (what == "choose" && qobject_cast<QTabWidget*>(widget)) {
    // A page of a dialog, by its tab.
    auto* pages = qobject_cast<QTabWidget*>(widget);
    // The last tab whose text matches becomes current; with no match the current page stays and
    // the check below reports it.
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabText(i) == Command["item"].toString()) pages->setCurrentIndex(i);
    if (pages->tabText(pages->currentIndex()) != Command["item"].toString())
      return Error(name + " has no page " + Command["item"].toString());
  } else if (what == "choose") {
    auto* list = qobject_cast<QComboBox*>(widget);
    const int index = list->findText(Command["item"].toString());
    if (index < 0) return Error(name + " has no item " + Command["item"].toString());
    list->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so it is
    // emitted here so the program's handlers run as they would for the operator.
    emit list->activated(index);
  } else {
    return Error("no command " + what);
  }
  return {};
}

QJsonObject StationControl::State(const QJsonObject& Command) {
  TMainModemForm& form = *Form;
  MainFormControls& c = form.Controls();
  QJsonArray log;
  for (const std::string& item : form.Messages().Log().Items()) log.append(FromCp1251(item));
  QJsonArray boxes;
  // Boxes holds the modal boxes already answered; visible non-modal boxes are added as they stand.
  for (const QString& text : Boxes.Texts) boxes.append(text);
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && !box->isModal())
      boxes.append(box->text());
  QJsonObject state{
      {"pane", c.Messages.MemoSMSFrom->toPlainText()},
      {"log", log},
      {"logFile", PathText(form.Messages().Log().LogFileName)},
      {"caption", form.windowTitle()},
      {"sms", form.Decoder().NewSMSCount},
      {"files", form.Decoder().NewFileCount},
      {"txBusy", form.Transmit().TxBusy},
      {"rxActive", form.Engine().RxActive},
      {"beacon", c.Transmit.BtnBeacon->isChecked()},
      {"timeRequest", form.Addressing().TimeRequestPending},
      {"memo", c.Editing.MemoSMS->toPlainText()},
      {"protocol", c.Addressing.LabelProtoName->text()},
      {"clock", QJsonArray::fromStringList(ClockSettings)},
      {"boxes", boxes},
      {"inbox", PathText(form.Settings().InBoxFolder)},
      {"callSigns", Items(c.Addressing.cbCallSign)},
      {"callSign", c.Addressing.cbCallSign->currentText()},
      {"group", c.Addressing.cbGroup->currentText()},
      {"for", c.Addressing.cbFor->currentText()},
  };
  // The waterfall is read only when the command asks for a frequency.
  if (Command.contains("hz"))
    state["lit"] = LitPixels(form.Displays().WaterfallPicture(), form.Displays().WtfRange,
                             Command["hz"].toDouble());
  return state;
}

void StationControl::Reply(const QJsonObject& Answer) {
  QByteArray line = QJsonDocument(Answer).toJson(QJsonDocument::Compact);
  line.append('\n');
  // Writes repeat until the whole line is out, since one write may take only part of it; on
  // failure the reply is dropped and the test side times out.
  for (qsizetype at = 0; at < line.size();) {
    const ssize_t n =
        ::write(STDOUT_FILENO, line.constData() + at, static_cast<std::size_t>(line.size() - at));
    if (n <= 0) return;
    at += n;
  }
}
