#include "app/Transmitter.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/EventWait.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/MessageLog.h"
#include "app/TransmitRules.h"
#include "coding/BuildTxStream.h"
#include "coding/MorseCode.h"
#include "coding/ProgramRandom.h"
#include "settings/TPttKeyer.h"
#include "shared/DayCount.h"
#include "shared/SharedState.h"
#include "widgets/Cp1251.h"
#include "widgets/FontColor.h"
#include "widgets/HandlerGuard.h"
#include "widgets/TFittedLabel.h"
#include "widgets/WarningBox.h"

namespace {

const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);

// The PTT label's addition while keying fails, by direction.
const QString NotKeyed = QStringLiteral(" (not keyed)");
const QString NotReleased = QStringLiteral(" (not released)");

// The protocol name while "Test Tone" is down: the tone of the protocol
// in force; empty for a protocol that has none.
QString TestToneName(std::uint8_t Protocol) {
  switch (Protocol) {
    case ProtocolV20:
    case ProtocolV22:
      return QStringLiteral("Test Tone 1800 Hz");
    case ProtocolV21:
      return QStringLiteral("Test Tone 2400 Hz");
    case ProtocolMorse:
      return QStringLiteral("Test Tone 1000 Hz");
    default:
      return {};
  }
}

QString WithoutSuffix(QString Text) {
  for (const QString& suffix : {NotKeyed, NotReleased})
    if (Text.endsWith(suffix)) Text.chop(suffix.size());
  return Text;
}

}  // namespace

Transmitter::Transmitter(QWidget& boxParent, TransmitWidgets& widgets, TPttKeyer& keyer,
                         TSharedState& shared, MessageDisplay& messages)
    : BoxParent(boxParent), w(widgets), Keyer(keyer), Shared(shared), Messages(messages) {
  connect(w.BtnTX, &QPushButton::clicked, this, Guard(this, &Transmitter::BtnTXClick));
  connect(w.pmnuTransfer, &QAction::triggered, this, Guard(this, &Transmitter::BtnTXClick));
  connect(w.pmnuTransferF9, &QAction::triggered, this, Guard(this, &Transmitter::BtnTXClick));
  connect(w.BtnBeacon, &QPushButton::clicked, this, Guard(this, &Transmitter::BtnBeaconClick));
  connect(w.BtnTestTone, &QPushButton::clicked, this, Guard(this, &Transmitter::BtnTestToneClick));
  connect(w.BeaconTimer, &QTimer::timeout, this, Guard(this, &Transmitter::BeaconTimerTimer));
  w.btnPTT->installEventFilter(this);
  BoxParent.installEventFilter(this);  // a modal box that comes up while "PTT" is held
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
  if (Watched == &BoxParent && Event->type() == QEvent::WindowBlocked && w.btnPTT->isDown()) {
    w.btnPTT->setDown(false);
    Guarded([this] { btnPTTMouseUp(); });
  }
  return QObject::eventFilter(Watched, Event);
}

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
    AnswerWarning.Show(&BoxParent, FromCp1251(Text));
  } else {
    ShowWarning(Text, &BoxParent);
  }
}

void Transmitter::BtnTXClick() {
  if (KeyingRefused) return;
  if (Links.ChainRebuilding()) {
    ClickHeld = true;
    return;
  }
  if (TxBusy) return;
  TxBusy = true;
  DisableForClick();
  if (Links.TxActive()) {
    w.BtnTX->setEnabled(false);
    Links.StopTransmission();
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
    Shared.Clock.Read();
    const std::uint8_t protocol = Links.Protocol();
    if (protocol == ProtocolTestTone) {
      StartTestTone();
      return;
    }
    // The sent entry goes at the end of the receive window.
    Messages.MoveToEnd();
    // The builder pumps events: a release meanwhile (the window closing)
    // ends the click before anything is keyed.
    if (!BuildKeying() || Cancelled) {
      EndRefused();
      return;
    }
    BeaconInterval = BeaconIntervalMs(TxKeying.size(), Shared.BeaconDelaySeconds);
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
  Links.EnableProtocolMenu(false);
  Links.AllowProtocolChange(false);
  if (!BeaconDown()) w.BtnBeacon->setEnabled(false);
  w.BtnTestTone->setChecked(false);
  w.BtnTestTone->setEnabled(false);
  SetFontColor(w.BtnTestTone, Qt::black);
  w.BtnTX->setEnabled(false);
}

// TxKeying for the protocol in force; false when the frame was refused
// (and the operator told): a body larger than any receiver takes, or a
// frame the builder refused. An unknown protocol code builds nothing and
// sends the stream held from before.
bool Transmitter::BuildKeying() {
  const std::uint8_t protocol = Links.Protocol();
  if (protocol == ProtocolMorse) {
    BuildMorseStream(Links.TxText(), TxKeying);
    return true;
  }
  if (protocol > ProtocolV22) return true;
  FillRecord();
  // However well it compresses, every receiver refuses a body that
  // expands beyond this.
  if (TxMessage.Body.size() > MaxMessageBytes) {
    Warn("Message Too Much.");
    return false;
  }
  TxMessageCopy = TxMessage;
  BuildTxStream(TxMessageCopy, TxKeying, FrameSettings());
  return !TxKeying.empty();
}

void Transmitter::FillRecord() {
  const TTxAddresses addresses = Links.Addresses();
  TxMessage.Rand1 = std::to_string(ProgramRandom(99));
  TxMessage.Rand2 = std::to_string(ProgramRandom(99));
  TxMessage.From = addresses.CallSign;
  TxMessage.Protocol = Links.Protocol();
  if (const std::optional<TAnswerDue> answer = Links.PendingAnswer()) {
    FillAnswer(*answer);
  } else {
    FillUserMessage(addresses);
  }
  TxMessage.KeyMode = ChooseKeyMode(addresses.GroupIndex, addresses.ForIndex,
                                    Shared.Options.SimulationStability == 1, TxMessage.Header);
}

// The operator's message, from the sources in this order (a later one
// overrides the kind): the memo, the chosen file, a time request.
void Transmitter::FillUserMessage(const TTxAddresses& Addresses) {
  if (Links.TextMode()) {
    TxMessage.Body = Links.TxText();
    TxMessage.Header = "T";
  }
  if (Links.FileMode()) {
    const std::filesystem::path path(Links.TxFilePath());
    TxMessage.Body = ReadTxFile(path);
    TxMessage.Header = "F";
    TxMessage.FileName = ToCp1251(QFile::decodeName(path.filename().string().c_str()));
  }
  if (Links.TimeRequested()) TxMessage.Header = "S";
  TxMessage.Time = std::to_string(StampFromDayCount(Shared.Clock.UtcNow));
  TxMessage.Group = Addresses.Group;
  TxMessage.For = Addresses.For;
}

// The automatic answer to the frame just decoded: a delivery confirmation
// (or the answer text) for a text or file, the own clock for a time
// request when time sync is offered.
void Transmitter::FillAnswer(const TAnswerDue& Answer) {
  if (Answer.Kind == "T" || Answer.Kind == "F") {
    TxMessage.Body = Shared.AnswerText;
    TxMessage.Header = "A";
  }
  if (Answer.Kind == "S") {
    if (Shared.Options.UseTimeSync && Links.TimeSyncOffered()) {
      TxMessage.Header = "$";
      TxMessage.Time = std::to_string(StampFromDayCount(Shared.Clock.UtcNow));
    } else {
      TxMessage.Header = "A";
      TxMessage.Body = "Time Correction Disabled.";
    }
  }
  TxMessage.Group = "Inaccesible";
  TxMessage.For = Answer.From;
}

TTxFrameSettings Transmitter::FrameSettings() {
  return Links.FrameSettings([this](std::string_view text) { Warn(std::string(text)); });
}

// Keys, waits the lead, logs the frame and hands the stream to the audio
// engine, which ends the click when the output closes.
void Transmitter::SendKeying() {
  const std::uint8_t protocol = Links.Protocol();
  // An empty range would show a busy bar instead of an empty one.
  w.ProgressBar->setRange(0, static_cast<int>(std::max<std::size_t>(TxKeying.size(), 1)));
  w.ProgressBar->setValue(0);
  if (!KeyForClick()) return;
  WaitLead();
  if (Cancelled) {
    EndRefused();
    return;
  }
  Links.ForgetAnswered();
  Preparing = false;
  // Only a frame that really goes out is logged as sent. The output opens
  // without pumping events, so the entry keeps its place among the others.
  if (!Links.OpenOutput(TxKeying, Links.ProtocolSettings()) || protocol > ProtocolV22) return;
  try {
    Messages.LogMessage(TxMessage.Header, std::to_string(TxMessage.KeyMode), false, false,
                        FieldsOfSent(TxMessage));
  } catch (...) {
    // Nor does a frame go out that the log could not show (its time text
    // beyond what the log can write): the output closes after its leading
    // silence, before any of the frame is played, and the close ends the
    // click.
    Links.StopTransmission();
    throw;
  }
}

// The tone plays at the current carrier until it is stopped: no stream, no
// lead, nothing logged.
void Transmitter::StartTestTone() {
  w.ProgressBar->setValue(0);
  if (!KeyForClick()) {
    Links.ReadProtocolMenu();  // the test tone ends with its refusal
    return;
  }
  Links.DropAnswer();
  Preparing = false;
  Links.OpenOutput(TxKeying, Links.ProtocolSettings());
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
  Links.EnableProtocolMenu(true);
  Links.AllowProtocolChange(true);
  w.BtnTX->setEnabled(true);
  Links.DropAnswer();
  Links.UpdateTxControls();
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
  if (!Links.TxActive() && !BeaconDown()) w.BtnTX->setEnabled(true);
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
  Links.OfferLog();
  if (!BeaconDown()) Links.EnableProtocolMenu(true);
  Links.AllowProtocolChange(true);
}

void Transmitter::OutputIdle() {
  if (!BeaconDown()) {
    w.BtnTX->setEnabled(true);
    if (w.BtnTX->isEnabled()) w.BtnTestTone->setEnabled(true);
  }
  TxBusy = false;
  if (BeaconDown() && !KeyingRefused) {
    w.BeaconTimer->setInterval(BeaconInterval);
    w.BeaconTimer->start();
  }
  w.BtnBeacon->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Beacon and test tone

void Transmitter::BeaconTimerTimer() {
  w.BeaconTimer->stop();
  if (!Links.TxStopRequested() && BeaconDown()) BtnTXClick();
}

void Transmitter::BtnBeaconClick() {
  Links.UpdateTxControls();
  if (BeaconDown()) {
    Links.EnableProtocolMenu(false);
    Links.AllowProtocolChange(false);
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
  DropHeldClick();
  Links.StopTransmission();
  SetPTT(false);
  Links.ResetReceiver();
  // The transmit button first, so that the test tone, which follows it,
  // comes back as well.
  if (!BeaconDown()) w.BtnTX->setEnabled(true);
  if (!BeaconDown() && w.BtnTX->isEnabled()) w.BtnTestTone->setEnabled(true);
  if (!BeaconDown()) Links.EnableProtocolMenu(true);
  Links.AllowProtocolChange(true);
}

// Down: the protocol becomes the test tone at the current carrier, sent by
// the next transmit click. Up: the protocol of the checked menu item again.
void Transmitter::BtnTestToneClick() {
  if (!w.BtnTestTone->isChecked()) {
    w.BtnBeacon->setEnabled(true);
    Links.ReadProtocolMenu();
    return;
  }
  w.BtnBeacon->setEnabled(false);
  Links.ChooseTestTone(TestToneName(Links.Protocol()));
}

// ---------------------------------------------------------------------------
// "PTT"

void Transmitter::btnPTTMouseDown() {
  w.BtnBeacon->setChecked(false);  // beacon mode ends; a pending tick finds it up
  DropHeldClick();
  if (Links.TxActive()) {
    SetFontColor(w.btnPTT, Grey);
    Links.StopTransmission();  // the output's close releases the transmitter
    SetFontColor(w.btnPTT, Red);
    return;
  }
  SetPTT(true);
  Links.ResetReceiver();
}

void Transmitter::btnPTTMouseUp() {
  SetPTT(false);
  if (!BeaconDown()) w.BtnTX->setEnabled(true);
  Links.ReadProtocolMenu();  // ends the test tone
  Links.ResetReceiver();
  Links.UpdateTxControls();
  if (!BeaconDown()) Links.EnableProtocolMenu(true);
  w.BtnTestTone->setChecked(false);
  w.BtnBeacon->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Keying

void Transmitter::RefuseKeying() {
  KeyingRefused = true;
  DropHeldClick();
  w.BeaconTimer->stop();
  Links.DropAnswer();
}

bool Transmitter::SetPTT(bool On) {
  if (On && KeyingRefused) return false;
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
}

// A failure is shown in the PTT label (red, the reason as its hint) until
// keying in that direction works again; the settings dialog's own texts of
// the label are kept.
void Transmitter::ShowKeying(bool On, const std::string& Why) {
  TFittedLabel* label = w.LabelPTTControl;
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
}
