#include "app/Transmitter.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/EventWait.h"
#include "app/FrameDecoder.h"
#include "app/FrameSettings.h"
#include "app/MainFormControls.h"
#include "app/MessageEditing.h"
#include "app/MessageLog.h"
#include "app/TMainModemForm.h"
#include "app/TransmitRules.h"
#include "coding/BuildTxStream.h"
#include "coding/MorseCode.h"
#include "coding/ProgramRandom.h"
#include "settings/TPttKeyer.h"
#include "settings/TSettingsForm.h"
#include "shared/DayCount.h"
#include "shared/SharedState.h"
#include "widgets/Cp1251.h"
#include "widgets/FontColor.h"
#include "widgets/HandlerGuard.h"
#include "widgets/WarningBox.h"

namespace {

const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);

// The PTT label's addition while keying fails, by direction.
const QString NotKeyed = QStringLiteral(" (not keyed)");
const QString NotReleased = QStringLiteral(" (not released)");

// The transmit memo's text with the system's CR LF line ends.
std::string MemoText(const QPlainTextEdit& Memo) {
  QString text = Memo.toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return ToCp1251(text);
}

std::string Text(const QComboBox* List) { return ToCp1251(List->currentText()); }


QString WithoutSuffix(QString Text) {
  for (const QString& suffix : {NotKeyed, NotReleased})
    if (Text.endsWith(suffix)) Text.chop(suffix.size());
  return Text;
}

}  // namespace

Transmitter::Transmitter(TMainModemForm& form, TransmitWidgets& widgets, TPttKeyer& keyer)
    : Form(form), w(widgets), Keyer(keyer) {
  connect(w.BtnTX, &QPushButton::clicked, this, Guard(this, &Transmitter::BtnTXClick));
  connect(w.pmnuTransfer, &QAction::triggered, this, Guard(this, &Transmitter::BtnTXClick));
  connect(w.pmnuTransferF9, &QAction::triggered, this, Guard(this, &Transmitter::BtnTXClick));
  connect(w.BtnBeacon, &QPushButton::clicked, this, Guard(this, &Transmitter::BtnBeaconClick));
  connect(w.BtnTestTone, &QPushButton::clicked, this, Guard(this, &Transmitter::BtnTestToneClick));
  connect(w.BeaconTimer, &QTimer::timeout, this, Guard(this, &Transmitter::BeaconTimerTimer));
  w.btnPTT->installEventFilter(this);
  Form.installEventFilter(this);  // a modal box that comes up while "PTT" is held
  LeadWatchdog.setSingleShot(true);
  connect(&LeadWatchdog, &QTimer::timeout, this, [this] { Guarded([this] { SetPTT(false); }); });
}

// "PTT" acts on pressing and releasing, with any mouse button; its clicks
// do nothing. The button is shown down by hand, since the press handler may
// pump events in which the release arrives before the button saw the press.
bool Transmitter::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == w.btnPTT) {
    switch (Event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        w.btnPTT->setDown(true);
        Guarded([this] { btnPTTMouseDown(); });
        return true;
      case QEvent::MouseButtonRelease:
        w.btnPTT->setDown(false);
        Guarded([this] { btnPTTMouseUp(); });
        return true;
      default:
        break;
    }
  }
  // A modal box blocks the window and takes the mouse with it: the release
  // of a "PTT" held meanwhile never reaches the button, so it is done now.
  if (Watched == &Form && Event->type() == QEvent::WindowBlocked && w.btnPTT->isDown()) {
    w.btnPTT->setDown(false);
    Guarded([this] { btnPTTMouseUp(); });
  }
  return QObject::eventFilter(Watched, Event);
}

TSettingsForm* Transmitter::Settings() const { return Form.Dialogs().SettingsForm; }

bool Transmitter::BeaconDown() const { return w.BtnBeacon->isChecked(); }

void Transmitter::PressBeacon(bool Down) {
  w.BtnBeacon->setChecked(Down);
  BtnBeaconClick();
}

bool Transmitter::TestToneOn() const { return w.BtnTestTone->isChecked(); }

void Transmitter::EnableTx(bool Enabled) { w.BtnTX->setEnabled(Enabled); }

void Transmitter::OfferTestTone() {
  if (w.BtnTX->isEnabled()) w.BtnTestTone->setEnabled(true);
}

void Transmitter::SetProtocolMenuEnabled(bool Enabled) {
  QMenu* menu = Form.Controls().Addressing.mnuProtocol;
  menu->setEnabled(Enabled);
  menu->menuAction()->setEnabled(Enabled);
}

// ---------------------------------------------------------------------------
// Sending

void Transmitter::SendAutomaticAnswer() {
  // The click pumps events while it builds the frame, so a second answer
  // may come nested inside it; the outer one is still an answer afterwards.
  const bool outer = std::exchange(Answering, true);
  const auto answered = qScopeGuard([this, outer] { Answering = outer; });
  BtnTXClick();
}

void Transmitter::Warn(const std::string& Text) {
  if (Answering) {
    AnswerWarning.Show(&Form, FromCp1251(Text));
  } else {
    ShowWarning(Text, &Form);
  }
}

void Transmitter::BtnTXClick() {
  if (Form.Addressing().ChainRebuilding) {
    ClickHeld = true;
    return;
  }
  if (TxBusy) return;
  TxBusy = true;
  DisableForClick();
  AudioEngine& engine = Form.Engine();
  if (engine.TxActive) {
    w.BtnTX->setEnabled(false);
    engine.StopTransmission();
    // The ended transmission's close notification gave its controls back.
    TxBusy = true;
    DisableForClick();
  }
  Preparing = true;
  Cancelled = false;
  KeyedByClick = false;
  try {
    TxMessage = TProtocol{};
    for (std::string* field :
         {&TxMessage.Spare, &TxMessage.Time, &TxMessage.Header, &TxMessage.Rand1, &TxMessage.Rand2,
          &TxMessage.From, &TxMessage.Group, &TxMessage.For, &TxMessage.FileName, &TxMessage.Body})
      *field = "0";
    Form.Shared().Clock.Read();
    const std::uint8_t protocol = Form.Addressing().Protocol;
    if (protocol == ProtocolTestTone) {
      StartTestTone();
      return;
    }
    // The sent entry goes at the end of the receive window.
    Form.Controls().Messages.MemoSMSFrom->moveCursor(QTextCursor::End);
    // The builder pumps events: a release meanwhile (the window closing)
    // ends the click before anything is keyed.
    if (!BuildKeying() || Cancelled) {
      EndRefused();
      return;
    }
    BeaconInterval = BeaconIntervalMs(TxKeying.size(), Form.Shared().BeaconDelaySeconds);
    if (StreamTooLong(TxKeying.size(), protocol)) {
      Warn("Message Too Much.");
      EndRefused();
      return;
    }
    SendKeying();
  } catch (...) {
    Abandon();
    throw;
  }
}

void Transmitter::SendHeldClick() {
  if (std::exchange(ClickHeld, false)) BtnTXClick();
}

// The controls that must not act while a click is under way.
void Transmitter::DisableForClick() {
  SetProtocolMenuEnabled(false);
  Form.Addressing().ProtocolChangeAllowed = false;
  if (!BeaconDown()) w.BtnBeacon->setEnabled(false);
  w.BtnTestTone->setChecked(false);
  w.BtnTestTone->setEnabled(false);
  SetFontColor(w.BtnTestTone, Qt::black);
  w.BtnTX->setEnabled(false);
}

// TxKeying for the protocol in force; false when the frame builder refused
// the frame (it has said so). An unknown protocol code builds nothing and
// sends the stream held from before.
bool Transmitter::BuildKeying() {
  const std::uint8_t protocol = Form.Addressing().Protocol;
  if (protocol == ProtocolMorse) {
    BuildMorseStream(MemoText(*Form.Controls().Editing.MemoSMS), TxKeying);
    return true;
  }
  if (protocol > ProtocolV22) return true;
  FillRecord();
  TxMessageCopy = TxMessage;
  BuildTxStream(TxMessageCopy, TxKeying, FrameSettings());
  return !TxKeying.empty();
}

void Transmitter::FillRecord() {
  const AddressingWidgets& a = Form.Controls().Addressing;
  TxMessage.Rand1 = std::to_string(ProgramRandom(99));
  TxMessage.Rand2 = std::to_string(ProgramRandom(99));
  TxMessage.From = Text(a.cbCallSign);
  TxMessage.Protocol = Form.Addressing().Protocol;
  if (Form.Decoder().AutoAnswerPending) {
    FillAnswer();
  } else {
    FillUserMessage();
  }
  TxMessage.KeyMode =
      ChooseKeyMode(a.cbGroup->currentIndex(), a.cbFor->currentIndex(),
                    Form.Shared().Options.SimulationStability == 1, TxMessage.Header);
}

// The operator's message, from the sources in this order (a later one
// overrides the kind): the memo, the chosen file, a time request.
void Transmitter::FillUserMessage() {
  const AddressingControls& addressing = Form.Addressing();
  const AddressingWidgets& a = Form.Controls().Addressing;
  if (addressing.TxTextMode) {
    TxMessage.Body = MemoText(*Form.Controls().Editing.MemoSMS);
    TxMessage.Header = "T";
  }
  if (addressing.TxFileMode) {
    const std::filesystem::path path(Form.Editing().TxFilePath);
    TxMessage.Body = ReadTxFile(path);
    TxMessage.Header = "F";
    TxMessage.FileName = ToCp1251(QFile::decodeName(path.filename().string().c_str()));
  }
  if (addressing.TimeRequestPending) TxMessage.Header = "S";
  TxMessage.Time = std::to_string(StampFromDayCount(Form.Shared().Clock.UtcNow));
  TxMessage.Group = Text(a.cbGroup);
  TxMessage.For = Text(a.cbFor);
}

// The automatic answer to the frame just decoded: a delivery confirmation
// (or the answer text) for a text or file, the own clock for a time
// request when time sync is offered.
void Transmitter::FillAnswer() {
  const FrameDecoder& decoder = Form.Decoder();
  if (decoder.LastRxKind == "T" || decoder.LastRxKind == "F") {
    TxMessage.Body = Form.Shared().AnswerText;
    TxMessage.Header = "A";
  }
  if (decoder.LastRxKind == "S") {
    if (Form.Shared().Options.UseTimeSync && Form.Controls().Addressing.sbTimeSync->isEnabled()) {
      TxMessage.Header = "$";
      TxMessage.Time = std::to_string(StampFromDayCount(Form.Shared().Clock.UtcNow));
    } else {
      TxMessage.Header = "A";
      TxMessage.Body = "Time Correction Disabled.";
    }
  }
  TxMessage.Group = "Inaccesible";
  TxMessage.For = decoder.LastRxFrom;
}

TTxFrameSettings Transmitter::FrameSettings() {
  const AddressingWidgets& a = Form.Controls().Addressing;
  return TransmitFrameSettings({Form.Shared(), *a.cbGroup, *a.cbFor},
                               [this](std::string_view text) { Warn(std::string(text)); });
}

// Keys, waits the lead, logs the frame and hands the stream to the audio
// engine, which ends the click when the output closes.
void Transmitter::SendKeying() {
  const std::uint8_t protocol = Form.Addressing().Protocol;
  // An empty range would show a busy bar instead of an empty one.
  w.ProgressBar->setRange(0, static_cast<int>(std::max<std::size_t>(TxKeying.size(), 1)));
  w.ProgressBar->setValue(0);
  if (!KeyForClick()) return;
  WaitLead();
  if (Cancelled) {
    EndRefused();
    return;
  }
  FrameDecoder& decoder = Form.Decoder();
  decoder.LastRxKind.clear();
  decoder.LastRxFrom.clear();
  decoder.AutoAnswerPending = false;
  Preparing = false;
  // Only a frame that really goes out is logged as sent. The output opens
  // without pumping events, so the entry keeps its place among the others.
  AudioEngine& engine = Form.Engine();
  if (!engine.OpenWaveOut(TxKeying, Form.Addressing().ProtocolSettings()) || protocol > ProtocolV22)
    return;
  try {
    Form.LogMessage(TxMessage.Header, std::to_string(TxMessage.KeyMode), false, false,
                    FieldsOfSent(TxMessage));
  } catch (...) {
    // Nor does a frame go out that the log could not show (its time text
    // beyond what the log can write): the output closes after its leading
    // silence, before any of the frame is played, and the close ends the
    // click.
    engine.StopTransmission();
    throw;
  }
}

// The tone plays at the current carrier until it is stopped: no stream, no
// lead, nothing logged.
void Transmitter::StartTestTone() {
  w.ProgressBar->setValue(0);
  if (!KeyForClick()) {
    Form.Addressing().ReadProtocolMenu();  // the test tone ends with its refusal
    return;
  }
  Form.Decoder().AutoAnswerPending = false;
  Preparing = false;
  Form.Engine().OpenWaveOut(TxKeying, Form.Addressing().ProtocolSettings());
}

// Keys for the click; a port that does not take it gets every line
// released again, the operator is told, and the click ends refused.
bool Transmitter::KeyForClick() {
  KeyedByClick = true;
  if (SetPTT(true)) return true;
  const std::string why = Fault;
  SetPTT(false);
  Warn("The transmitter could not be keyed, so nothing was sent.\r\n" + why);
  EndRefused();
  return false;
}

// More than LeadMs with events pumped, so that the radio is on the air
// before the first sample. A release meanwhile ends the lead at once.
void Transmitter::WaitLead() {
  LeadWatchdog.start(LeadLimitMs);
  WaitForEvents(LeadMs, [this] { return Cancelled; });
  LeadWatchdog.stop();
}

// A click that sends nothing gives the window back. It ends beacon mode;
// the beacon button goes up first, so that the transmit button and the
// protocol menu come back as when the beacon is switched off.
void Transmitter::EndRefused() {
  Preparing = false;
  LeadWatchdog.stop();
  w.BtnBeacon->setChecked(false);
  w.BtnBeacon->setEnabled(true);
  SetProtocolMenuEnabled(true);
  Form.Addressing().ProtocolChangeAllowed = true;
  w.BtnTX->setEnabled(true);
  Form.Decoder().AutoAnswerPending = false;
  Form.Addressing().UpdateTxControls();
  TxBusy = false;
}

// An exception on the way: released if keyed, then refused; the exception
// goes on to the handler's guard, which shows it.
void Transmitter::Abandon() {
  if (!Preparing) return;  // handed to the engine already, which ends it
  if (KeyedByClick) SetPTT(false);
  EndRefused();
}

// ---------------------------------------------------------------------------
// The end of a transmission

void Transmitter::OfferTx() {
  if (!Form.Engine().TxActive && !BeaconDown()) w.BtnTX->setEnabled(true);
}

void Transmitter::ShowReception(bool FrameComing) {
  SetFontColor(w.BtnTX, FrameComing ? Grey : Red);
}

// The bar ends at the stream's length, which the synthesis passes in the
// last block: Qt would ignore such a value instead of showing the end.
void Transmitter::ShowProgress(std::int64_t Samples) {
  QProgressBar* bar = w.ProgressBar;
  bar->setValue(
      static_cast<int>(std::clamp<std::int64_t>(Samples, bar->minimum(), bar->maximum())));
}

void Transmitter::OutputClosed() {
  SetPTT(false);
  w.ProgressBar->setValue(0);
  const EditingWidgets& editing = Form.Controls().Editing;
  editing.SbLog->setEnabled(true);
  editing.mnuSaveLog->setEnabled(true);
  if (!BeaconDown()) SetProtocolMenuEnabled(true);
  Form.Addressing().ProtocolChangeAllowed = true;
}

void Transmitter::OutputIdle() {
  if (!BeaconDown()) {
    w.BtnTX->setEnabled(true);
    if (w.BtnTX->isEnabled()) w.BtnTestTone->setEnabled(true);
  }
  TxBusy = false;
  if (BeaconDown()) {
    w.BeaconTimer->setInterval(BeaconInterval);
    w.BeaconTimer->start();
  }
  w.BtnBeacon->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Beacon and test tone

void Transmitter::BeaconTimerTimer() {
  w.BeaconTimer->stop();
  if (!Form.Engine().TxStopRequested && BeaconDown()) BtnTXClick();
}

void Transmitter::BtnBeaconClick() {
  Form.Addressing().UpdateTxControls();
  if (BeaconDown()) {
    SetProtocolMenuEnabled(false);
    Form.Addressing().ProtocolChangeAllowed = false;
    if (w.BtnTestTone->isChecked()) {
      w.BtnTestTone->setChecked(false);
      BtnTestToneClick();
    }
    w.BtnTestTone->setEnabled(false);
    w.BtnTX->setEnabled(false);
    BtnTXClick();
    return;
  }
  w.BeaconTimer->stop();
  Form.Engine().StopTransmission();
  SetPTT(false);
  Form.Decoder().ResetReceiver();
  // The transmit button first, so that the test tone, which follows it,
  // comes back as well.
  if (!BeaconDown()) w.BtnTX->setEnabled(true);
  if (!BeaconDown() && w.BtnTX->isEnabled()) w.BtnTestTone->setEnabled(true);
  if (!BeaconDown()) SetProtocolMenuEnabled(true);
  Form.Addressing().ProtocolChangeAllowed = true;
}

// Down: the protocol becomes the test tone at the current carrier, sent by
// the next transmit click. Up: the protocol of the checked menu item again.
void Transmitter::BtnTestToneClick() {
  AddressingControls& addressing = Form.Addressing();
  if (!w.BtnTestTone->isChecked()) {
    w.BtnBeacon->setEnabled(true);
    addressing.ReadProtocolMenu();
    return;
  }
  w.BtnBeacon->setEnabled(false);
  QLabel* name = Form.Controls().Addressing.LabelProtoName;
  switch (addressing.Protocol) {
    case ProtocolV20:
    case ProtocolV22:
      name->setText(QStringLiteral("Test Tone 1800 Hz"));
      break;
    case ProtocolV21:
      name->setText(QStringLiteral("Test Tone 2400 Hz"));
      break;
    case ProtocolMorse:
      name->setText(QStringLiteral("Test Tone 1000 Hz"));
      break;
    default:
      break;
  }
  name->adjustSize();
  addressing.Protocol = ProtocolTestTone;
}

// ---------------------------------------------------------------------------
// "PTT"

void Transmitter::btnPTTMouseDown() {
  w.BtnBeacon->setChecked(false);  // beacon mode ends; a pending tick finds it up
  AudioEngine& engine = Form.Engine();
  if (engine.TxActive) {
    SetFontColor(w.btnPTT, Grey);
    engine.StopTransmission();  // the output's close releases the transmitter
    SetFontColor(w.btnPTT, Red);
    return;
  }
  SetPTT(true);
  Form.Decoder().ResetReceiver();
}

void Transmitter::btnPTTMouseUp() {
  SetPTT(false);
  if (!BeaconDown()) w.BtnTX->setEnabled(true);
  Form.Addressing().ReadProtocolMenu();  // ends the test tone
  Form.Decoder().ResetReceiver();
  Form.Addressing().UpdateTxControls();
  if (!BeaconDown()) SetProtocolMenuEnabled(true);
  w.BtnTestTone->setChecked(false);
  w.BtnBeacon->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Keying

bool Transmitter::SetPTT(bool On) {
  if (!On && Preparing) Cancelled = true;
  const TPttOutcome outcome = Keyer.Key(On);
  if (outcome.Acted) w.LabelTX->setVisible(outcome.Fault.empty() ? On : !On);
  ShowKeying(On, outcome.Fault);
  return outcome.Fault.empty();
}

void Transmitter::ShowPTTControl(const std::string& ItemText) {
  const bool off = ItemText == "OFF";
  SetFontColor(w.BtnTX, off ? Qt::black : Qt::red);
  SetFontColor(w.btnPTT, off ? Qt::black : Qt::red);
  SetFontColor(w.LabelPTTControl, off ? QColor(0, 128, 0) : QColor(0, 255, 0));
  w.LabelPTTControl->setText(QStringLiteral("PTT  :  ") + FromCp1251(ItemText));
  w.LabelPTTControl->adjustSize();
}

// A failure is shown in the PTT label (red, the reason as its hint) until
// keying in that direction works again; the settings dialog's own texts of
// the label are kept.
void Transmitter::ShowKeying(bool On, const std::string& Why) {
  QLabel* label = w.LabelPTTControl;
  const QString text = WithoutSuffix(label->text());
  if (!Why.empty()) {
    if (Fault.empty()) FaultLabelColor = FontColor(label);
    Fault = Why;
    FaultOnRelease = !On;
    label->setText(text + (On ? NotKeyed : NotReleased));
    label->setToolTip(FromCp1251(Why));
    SetFontColor(label, Red);
  } else if (!Fault.empty() && (On || FaultOnRelease)) {
    Fault.clear();
    if (label->text() != text) {
      label->setText(text);
      SetFontColor(label, FaultLabelColor);
    }
    label->setToolTip(QString());
  }
  label->adjustSize();
}
