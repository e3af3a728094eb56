#include "app/AudioEngine.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <span>
#include <string>

#include "app/EventWait.h"
#include "app/MainFormControls.h"
#include "coding/VectorBitmap.h"
#include "devices/MMErrorText.h"
#include "devices/TWaveIn.h"
#include "devices/TWaveOut.h"
#include "shared/Assert.h"
#include "shared/SharedState.h"
#include "widgets/Cp1251.h"
#include "widgets/FontColor.h"
#include "widgets/HandlerGuard.h"

namespace {

const QColor Lime(0, 255, 0);
const QColor Grey(128, 128, 128);

const std::string CrLf = "\r\n";
const std::string CantOpenText = "Can`t open audio device !";
// The device layer's own word that a device is gone, or that it stopped
// moving samples without a word: said once, after the side is idle again.
const std::string InputLostText = "Audio input device lost !";
const std::string InputSilentText = "Audio input device does not answer !";
const std::string OutputLostText = "Audio output device lost !";
const std::string OutputSilentText = "Audio output device does not answer !";
const std::string TransmissionEndedText = "The transmission was ended.";

QString BoxText(const std::string& text) {
  QString shown = FromCp1251(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

const QString EngineBoxName = QStringLiteral("AudioEngineBox");

// A failure that comes again while its box waits for the operator (a
// beacon trying a lost device at every interval) is not shown once more on
// top of it, which would nest one more box, and one more event loop, at
// every try.
void ShowBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
             const std::string& text) {
  const QString shown = BoxText(text);
  for (const QMessageBox* waiting :
       parent->findChildren<QMessageBox*>(EngineBoxName, Qt::FindDirectChildrenOnly))
    if (waiting->text() == shown) return;
  QMessageBox box(icon, caption, shown, QMessageBox::Ok, parent);
  box.setObjectName(EngineBoxName);
  ShowModal(box, parent);
}

// A warning dialog with an OK button.
void Warning(QWidget* parent, const std::string& text) {
  ShowBox(parent, QMessageBox::Warning, QStringLiteral("Warning"), text);
}

// A message box captioned "Error" with an OK button.
void ErrorBox(QWidget* parent, const std::string& text) {
  ShowBox(parent, QMessageBox::NoIcon, QStringLiteral("Error"), text);
}

// The notifications a device has posted and the event loop has not yet
// delivered, delivered now.
void DeliverPending(TWaveDevice& Device) {
  QCoreApplication::sendPostedEvents(&Device, QEvent::MetaCall);
}

// UTC as the receiver reads it when a frame synchronises.
std::function<double()> ClockOf(TSharedState& Shared) {
  return [&Shared] { return Shared.Clock.Read(); };
}

}  // namespace

AudioEngine::AudioEngine(QWidget& BoxParent, AudioWidgets& Widgets, TSharedState& Shared,
                         VectorBitmap& Vector)
    : parent_(BoxParent), w(Widgets), shared_(Shared), vector_(Vector), receiver_(ClockOf(Shared)) {
  for (std::size_t i = 0; i < BufferCount; ++i) {
    WaveInHeaders[i].Samples = WaveInBuffers[i];
    WaveOutHeaders[i].Samples = WaveOutBuffers[i];
  }
  CreateDevices({});
  OutputWatchdog.setSingleShot(true);
  connect(&OutputWatchdog, &QTimer::timeout, this, Guard(this, &AudioEngine::OutputStalled));
  connect(w.BtnRX, &QPushButton::clicked, this, Guard(this, &AudioEngine::BtnRXClick));
}

AudioEngine::~AudioEngine() = default;

void AudioEngine::CreateDevices(const TPcmDriver& Driver) {
  WaveIn = std::make_unique<TWaveIn>(nullptr, Driver);
  WaveIn2 = std::make_unique<TWaveIn>(nullptr, Driver);
  WaveOut = std::make_unique<TWaveOut>(nullptr, Driver);
  // Every notification comes through the event loop with this room as the
  // context: none reaches it once it is gone. The second input never holds
  // a buffer and never records, so only its open and close count.
  const auto guarded = [this](auto handler) {
    return [this, handler](auto... args) { Guarded([&] { (this->*handler)(args...); }); };
  };
  for (TWaveIn* in : {WaveIn.get(), WaveIn2.get()}) {
    connect(in, &TWaveDevice::Opened, this, guarded(&AudioEngine::WimOpen));
    connect(in, &TWaveDevice::Closed, this, guarded(&AudioEngine::WimClose));
  }
  connect(WaveIn.get(), &TWaveDevice::Done, this, guarded(&AudioEngine::WimData));
  connect(WaveIn.get(), &TWaveDevice::Failed, this, guarded(&AudioEngine::WimFailed));
  connect(WaveOut.get(), &TWaveDevice::Opened, this, guarded(&AudioEngine::WomOpen));
  connect(WaveOut.get(), &TWaveDevice::Done, this, guarded(&AudioEngine::WomDone));
  connect(WaveOut.get(), &TWaveDevice::Closed, this, guarded(&AudioEngine::WomClose));
  connect(WaveOut.get(), &TWaveDevice::Failed, this, guarded(&AudioEngine::WomFailed));
}

void AudioEngine::UseSoundDriver(const TPcmDriver& Driver) {
  ORME_ASSERT(!WaveIn->IsOpen() && !WaveIn2->IsOpen() && !WaveOut->IsOpen());
  CreateDevices(Driver);
}

void AudioEngine::ShowFrameStatus(const QString& Text) { w.StatusPanels[0]->setText(Text); }

void AudioEngine::CreateDspChain() {
  ORME_ASSERT(!TxActive);
  receiver_.Rebuild(Links.ProtocolInForce().CarrierHz);
}

void AudioEngine::CloseInputs() {
  for (TWaveIn* input : {WaveIn.get(), WaveIn2.get()}) {
    if (!input->IsOpen()) continue;
    input->Reset();
    input->Close();
  }
}

void AudioEngine::FreeDspChain() {
  ORME_ASSERT(!TxActive);
  receiver_.Free();
}

// ---------------------------------------------------------------- input

void AudioEngine::SwitchWaveIn(bool On) {
  if (On) {
    if (RxActive || WaveIn->IsOpen()) return;
    if (const std::uint32_t code = WaveIn->Open(WaveInDevice); code != 0) {
      Warning(&parent_, CantOpenText + CrLf + MMErrorText(code) + CrLf + WaveIn->OpenFailure());
      return;
    }
    // The second handle only ever mirrors the first (the device layer
    // shares the device with it): when it cannot be opened the receiver
    // runs on the first alone rather than not at all.
    InputHandlesOpen = WaveIn2->Open(WaveInDevice) == 0 ? 2 : 1;
    WimCloseCount = 0;
    for (TWaveHeader& header : WaveInHeaders) QueueInput(header);
    if (const std::uint32_t code = WaveIn->Start(); code != 0) Warning(&parent_, MMErrorText(code));
    Links.ResetReceiver();
    return;
  }
  if (WaveIn->IsOpen()) {
    RxStopping = true;
    CloseInputDevices();
    // The close notifications follow once the device has let go of its
    // stream; a device that does not in time is given up, and the stop is
    // ended here as they would end it.
    if (!WaitForEvents(StopWaitMs, [this] { return !RxStopping; })) {
      DeliverPending(*WaveIn);
      DeliverPending(*WaveIn2);
      if (RxStopping) {
        WaveIn->Abandon();
        WaveIn2->Abandon();
        InputClosed();
        Warning(&parent_, InputSilentText);
      }
    }
  }
  Links.ResetReceiver();
}

// The handles the last start opened: the second only when its open
// succeeded.
void AudioEngine::CloseInputDevices() {
  const auto closeHandle = [](TWaveIn& in) {
    if (!in.IsOpen()) return;
    in.Reset();
    in.Close();
  };
  closeHandle(*WaveIn);
  if (InputHandlesOpen == 2) closeHandle(*WaveIn2);
}

// A device lost meanwhile refuses the buffer with the code it fails with,
// and says so once itself (WimFailed). Other refusals come per buffer, so
// their box waits for no answer.
void AudioEngine::QueueInput(TWaveHeader& Header) {
  const std::uint32_t code = WaveIn->AddBuffer(&Header);
  if (code != 0 && code != WaveIn->FailureCode())
    QueueWarning.Show(&parent_, BoxText(MMErrorText(code)));
}

bool AudioEngine::RxButtonDown() const { return w.BtnRX->isChecked(); }

void AudioEngine::SetRxButton(bool Down) { w.BtnRX->setChecked(Down); }

void AudioEngine::EnableRx(bool Enabled) { w.BtnRX->setEnabled(Enabled); }

void AudioEngine::ShowDeviceName(bool Output, const std::string& Text) {
  w.StatusPanels[Output ? 1 : 0]->setText(FromCp1251(Text));
}

void AudioEngine::BtnRXClick() {
  const bool down = w.BtnRX->isChecked();
  if (!RxActive && down) SwitchWaveIn(true);
  if (!down) SwitchWaveIn(false);
  SetFontColor(w.LabelRX, down ? Lime : Grey);
  Links.ShowVectorWhile(down);
  Links.OfferTx();
  Links.ResetReceiver();
}

void AudioEngine::WimOpen() {
  Links.ResetReceiver();
  RxActive = true;
  SetFontColor(w.LabelRX, Lime);
  Links.InputOpened();
}

void AudioEngine::WimData(TWaveHeader* Header) {
  // The buffer goes back to the device before anything that may wait: a
  // decode processes events for its signals and pauses, and the device
  // would run short of room meanwhile. Its samples are taken first. An
  // input restarted inside that decode queues all four buffers itself, this
  // one among them, so it must not be queued again afterwards. A display or
  // the decoder that throws is reported in a box that waits for no answer.
  const bool process = !RxStopping && Header->SamplesRecorded > 0;
  if (process) TakeSamples(*Header);
  if (WaveIn->IsOpen()) QueueInput(*Header);
  if (process) GuardedLatest(ReceiveFailure, &parent_, [this] { ProcessBlock(); });
  GuardedLatest(ReceiveFailure, &parent_, [this] { Links.CheckReceiverLimits(); });
}

// Only the samples recorded count: a buffer that comes back early (the
// device lost) holds fewer than a full block.
void AudioEngine::TakeSamples(const TWaveHeader& Header) {
  RxSamplesRecorded = std::min(Header.SamplesRecorded, RxSamples.size());
  std::copy_n(Header.Samples.begin(), RxSamplesRecorded, RxSamples.begin());
}

// The recorded block in RxSamples: demodulated while the receiver is on,
// shown, and searched for frames.
void AudioEngine::ProcessBlock() {
  const std::span<const std::int16_t> block(RxSamples.data(), RxSamplesRecorded);
  const auto vectorShown = [this] { return receiver_.Synced() || shared_.VectorDisplayOn; };
  if (vectorShown()) vector_.Clear();
  const bool rxDown = w.BtnRX->isChecked();
  if (rxDown)
    receiver_.Demodulate(block, Links.ProtocolInForce().Protocol, shared_.VectorDisplayOn, vector_);
  Links.InputSamples(block, rxDown);
  if (vectorShown()) Links.PaintVector();
  Links.BufferDone();
  Links.DetectFrame();
}

void AudioEngine::WimClose() {
  if (++WimCloseCount < InputHandlesOpen) return;
  InputClosed();
}

void AudioEngine::InputClosed() {
  RxActive = false;
  WimCloseCount = 0;
  RxStopping = false;
  SetFontColor(w.LabelRX, Grey);
  Links.InputClosed();
  Links.ResetReceiver();
}

// The input device is gone: the input is stopped as the operator would stop
// it, and then the operator is told.
void AudioEngine::WimFailed(std::uint32_t Code) {
  if (!WaveIn->IsOpen()) return;  // being closed already
  SwitchWaveIn(false);
  Warning(&parent_, InputLostText + CrLf + MMErrorText(Code));
}

// ---------------------------------------------------------------- output

bool AudioEngine::OpenWaveOut(const ByteArray& Keying, const TxSettings& Protocol) {
  keying_ = Keying;
  txProtocol_ = Protocol;
  TxActive = true;
  if (const std::uint32_t code = WaveOut->Open(WaveOutDevice); code != 0) {
    // Back to idle as at the close notification (there is no generator
    // yet), and the transmitter released before the box waits for the
    // operator.
    WomClose();
    ErrorBox(&parent_, "WaveOutOpen." + CrLf + WaveOut->OpenFailure());
    return false;
  }
  TouchOutput();
  return true;
}

// A sign of life of the output: the watchdog starts again.
void AudioEngine::TouchOutput() {
  ++OutputNotices;
  if (TxActive) OutputWatchdog.start(StopWaitMs);
}

void AudioEngine::WomOpen() {
  TouchOutput();
  if (!WaveOut->IsOpen()) return;  // forced closed before this notice came
  ORME_ASSERT(receiver_.HasChain());
  try {
    Synthesis.Open(keying_, txProtocol_, receiver_.MorseFilter());
  } catch (...) {
    ForceOutputClosed();  // nothing can be played: the transmitter is released
    throw;
  }
  // The transmission starts with four silent buffers; TxOut is silent after
  // Open.
  for (TWaveHeader& header : WaveOutHeaders)
    std::copy(Synthesis.TxOut.begin(), Synthesis.TxOut.end(), header.Samples.begin());
  // A box waits for the operator, and the output may be forced closed
  // meanwhile: nothing more is written to a device that is gone.
  for (TWaveHeader& header : WaveOutHeaders)
    if (WaveOut->IsOpen() && !WriteOutput(header)) ErrorBox(&parent_, "WaveOutWrite");
}

// False when the device refuses the buffer for another reason than being
// lost, which it says once itself (WomFailed).
bool AudioEngine::WriteOutput(TWaveHeader& Header) {
  const std::uint32_t code = WaveOut->Write(&Header);
  return code == 0 || code == WaveOut->FailureCode();
}

void AudioEngine::WomDone(TWaveHeader* Header) {
  TouchOutput();
  if (TxStopRequested) {
    CloseOutputDevice();
    return;
  }
  // A lost device hands its buffers back before it says so; nothing is
  // synthesized for it again.
  if (WaveOut->FailureCode() != 0) return;
  // Behind a sound server the tail goes on until the device has played the
  // signal: the transmitter is released at the close.
  const TxNext next = Synthesis.NextBuffer(Header->SamplesUnplayed);
  if (next == TxNext::Stop) {
    TxStopRequested = true;
    return;
  }
  if (next == TxNext::Block) Links.Played(Synthesis.TxPos);
  std::copy(Synthesis.TxOut.begin(), Synthesis.TxOut.end(), Header->Samples.begin());
  if (!WriteOutput(*Header)) ErrorBox(&parent_, "WaveOutWrite.");
}

// The transmitter is released before the device is touched: whatever the
// device does with its stop, the radio is not keyed meanwhile.
void AudioEngine::CloseOutputDevice() {
  if (!WaveOut->IsOpen()) return;
  Links.ReleaseTransmitter();
  WaveOut->Reset();
  WaveOut->Close();
}

// The end of a transmission, also where one is forced to end. Each of the
// transmitter's parts runs guarded, so that the output is idle whatever
// they throw.
void AudioEngine::WomClose() {
  OutputWatchdog.stop();
  Synthesis.Close();  // TxRemaining, TxTailCount, TxGenerator
  TxStopRequested = false;
  Guarded([this] { Links.OutputClosed(); });
  TxActive = false;
  Guarded([this] { Links.OutputIdle(); });
}

void AudioEngine::WomFailed(std::uint32_t Code) {
  if (!WaveOut->IsOpen()) return;  // being closed already: its close notification follows
  ForceOutputClosed();
  ErrorBox(&parent_, OutputLostText + CrLf + MMErrorText(Code));
}

// The close notice ends the wait; an output that gives none is forced
// closed. A stop asked inside the wait of a forced close (a click there)
// finds it waiting below, where it cannot go on until this stop returns:
// so after its own waits this stop gives the device up itself, and every
// stop ends within two waits, whatever it is nested in.
void AudioEngine::StopTransmission() {
  if (!TxActive) return;
  TxStopRequested = true;
  for (int round = 0; TxActive && round < 2; ++round)
    if (!WaitForEvents(StopWaitMs, [this] { return !TxActive; })) OutputStalled();
  if (TxActive) AbandonOutput();
}

void AudioEngine::OutputStalled() {
  if (!TxActive || ForcingClose) return;  // a forced close under way says it once
  // After a long stretch without events the device's notifications may be
  // waiting behind this one.
  const int notices = OutputNotices;
  DeliverPending(*WaveOut);
  if (!TxActive || OutputNotices != notices) return;
  ForceOutputClosed();
  ErrorBox(&parent_, OutputSilentText + CrLf + TransmissionEndedText);
}

// The close notification follows once the device has let go of its
// stream; a device that does not in time (its stop never returns) is given
// up, and the output is ended here as the notification would end it.
void AudioEngine::ForceOutputClosed() {
  TxStopRequested = true;  // buffers it still hands back are not written again
  ForcingClose = true;
  CloseOutputDevice();
  const bool closed = WaitForEvents(StopWaitMs, [this] { return !TxActive; });
  ForcingClose = false;
  if (!closed) AbandonOutput();
}

// A device whose close notice does not come is given up (its thread ends
// on its own), and the output is ended here as the notice would end it.
void AudioEngine::AbandonOutput() {
  if (!TxActive) return;
  WaveOut->Abandon();
  WomClose();
}
