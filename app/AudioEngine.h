#pragma once

// The audio engine: all sound input and output of the modem. It owns the
// input and output devices with their four 2048-sample buffers each way,
// and the receiver (its signal chain and symbol state). The devices'
// notifications (opened, buffer done, closed, failed) arrive as queued
// events on the GUI thread and are handled here in order: each filled input
// buffer's samples are taken and the buffer queued again, then they are
// demodulated (TReceiver), shown (the displays) and searched for frames
// (the decoder); each played output buffer is
// refilled from the keying stream of the transmission (TransmitSynthesis).
// Owned by TMainModemForm; made with its controls, the box parent, the
// shared state and the vector picture the demodulator draws into. What the
// other rooms must do (the displays and the decoder per block, the
// transmitter around the output) goes through Links, which the wiring sets.
//
// Both devices run 48000 Hz mono 16-bit PCM (the WaveFormat of every
// device, which the device layer sets at each open).
//
// No wait here is unbounded, and no device call waits on the device: its
// stop and close run on the device's own thread. Stopping either side
// pumps events until its close notification has come, for at most
// StopWaitMs; an output that gives no notification for StopWaitMs while a
// transmission runs is treated alike. The transmitter is released before
// the output is stopped. A device that stops answering, or reports that it
// is lost, is closed and its side brought to idle through its close
// notification, as at the end of a transmission; one whose close does not
// come in time either is given up (its thread ends on its own) and its
// side brought to idle here. The operator is told once.

#include <QObject>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "coding/TReceiver.h"
#include "coding/TransmitSynthesis.h"
#include "devices/TAlsaPcm.h"
#include "devices/TWaveHeader.h"
#include "shared/ModemConst.h"
#include "widgets/HandlerGuard.h"
#include "widgets/WarningBox.h"

class QWidget;
class TWaveDevice;
class TWaveIn;
class TWaveOut;
class VectorBitmap;
struct AudioWidgets;
struct TSharedState;

class AudioEngine : public QObject {
 public:
  static constexpr std::size_t BufferSamples = 2048;  // per buffer, 42.7 ms
  static constexpr std::size_t BufferCount = 4;       // each way

  // BoxParent: the window the engine's boxes belong to. Vector: the
  // picture of the vector display, which the demodulator draws.
  AudioEngine(QWidget& BoxParent, AudioWidgets& Widgets, TSharedState& Shared,
              VectorBitmap& Vector);
  ~AudioEngine() override;

  // What the engine asks of and tells the other rooms; the wiring sets
  // every one before the window is shown.
  struct TLinks {
    // The protocol in force: the receiver listens on its code and carrier.
    std::function<TxSettings()> ProtocolInForce;
    // The vector display told whether "RX" is down.
    std::function<void(bool RxDown)> ShowVectorWhile;
    // The displays: the input opened and closed; per processed block its
    // samples for the level meter and the waterfall (and whether "RX" is
    // down), the vector display repainted while it shows, and the block's
    // end.
    std::function<void()> InputOpened, InputClosed;
    std::function<void(std::span<const std::int16_t> Block, bool RxDown)> InputSamples;
    std::function<void()> PaintVector, BufferDone;
    // The decoder: the receiver back to idle; after each processed block
    // the detector; after every returned buffer the limits.
    std::function<void()> ResetReceiver, DetectFrame, CheckReceiverLimits;
    // The transmitter: released before the output is stopped; its part of
    // the output's close, in two steps around TxActive clearing
    // (OutputClosed, OutputIdle); its TX button offered again; the samples
    // of the keying stream played so far.
    std::function<void()> ReleaseTransmitter, OutputClosed, OutputIdle, OfferTx;
    std::function<void(std::int64_t Samples)> Played;
  };
  TLinks Links;

  // The receive chain (and the Morse filter) for the current CarrierHz.
  // Rebuilt while the input is off (the demodulator's states start again)
  // and never while a transmission runs (its Morse tone goes through the
  // chain's MorseFilter).
  void CreateDspChain();
  void FreeDspChain();

  // Opens and starts the input (On), or stops it and waits until it is
  // closed (not On).
  void SwitchWaveIn(bool On);
  void BtnRXClick();
  // Whether the operator has the receiver switched on ("RX" down).
  bool RxButtonDown() const;
  // "RX" put down or up without its handler; offered or not.
  void SetRxButton(bool Down);
  void EnableRx(bool Enabled);
  // Status bar panel 0 (the input) or 1 (the output): the device in use.
  void ShowDeviceName(bool Output, const std::string& Text);
  // The device numbers the next opening uses; the inputs closed at the
  // window's destruction.
  void ChooseInputDevice(int Device) { WaveInDevice = Device; }
  void ChooseOutputDevice(int Device) { WaveOutDevice = Device; }
  void CloseInputs();

  // Starts a transmission of Keying (copied: the caller may change its own
  // at once) on Protocol's carrier and band. False when the output could
  // not be opened: the operator has been told, and the engine is idle
  // again.
  bool OpenWaveOut(const ByteArray& Keying, const TxSettings& Protocol);
  // Asks a running transmission to stop and waits until the output closed.
  void StopTransmission();

  // The receiver this engine drives: its chain built for the carrier, each
  // processed block demodulated. The decoder detects and takes frames
  // through it.
  TReceiver& Receiver() { return receiver_; }

  // Status bar panel 0: what became of the last frame's repair.
  void ShowFrameStatus(const QString& Text);

  // Devices from Driver instead of ALSA (tests); only while both sides are
  // off.
  void UseSoundDriver(const TPcmDriver& Driver);

  // The longest a stop-wait pumps events, and the longest a running output
  // may stay silent, before the device counts as not answering.
  int StopWaitMs = 2000;

  // Input side.
  int WaveInDevice = 0;  // input device number
  bool RxActive = false;
  bool RxStopping = false;
  int WimCloseCount = 0;
  // The block being processed: the samples the device recorded into it.
  std::array<std::int16_t, BufferSamples> RxSamples{};
  std::size_t RxSamplesRecorded = 0;

  // Output side.
  int WaveOutDevice = 0;  // output device number
  bool TxActive = false;
  bool TxStopRequested = false;
  TransmitSynthesis Synthesis;  // TxOut, TxPos, TxRemaining, TxGenerator, ...

 private:
  // The devices' notifications.
  void WimOpen();
  void WimData(TWaveHeader* Header);
  void WimClose();
  void WimFailed(std::uint32_t Code);
  void WomOpen();
  void WomDone(TWaveHeader* Header);
  void WomClose();
  void WomFailed(std::uint32_t Code);

  void CreateDevices(const TPcmDriver& Driver);
  void TakeSamples(const TWaveHeader& Header);
  void ProcessBlock();
  void QueueInput(TWaveHeader& Header);
  bool WriteOutput(TWaveHeader& Header);
  // What the input-close notification does once every opened handle has
  // closed.
  void InputClosed();
  void CloseInputDevices();
  void CloseOutputDevice();
  // A running output that may have stopped answering: it is forced closed
  // unless its pending notifications show it is still moving.
  void OutputStalled();
  // Closes the output now and runs its close notification, within
  // StopWaitMs.
  void ForceOutputClosed();
  void AbandonOutput();
  void TouchOutput();

  QWidget& parent_;
  AudioWidgets& w;
  TSharedState& shared_;
  VectorBitmap& vector_;
  TReceiver receiver_;
  // The stream of the last transmission and its protocol: the synthesis
  // plays from it until the output has closed.
  ByteArray keying_;
  TxSettings txProtocol_;
  int InputHandlesOpen = 0;   // handles opened by the last start: 1 or 2
  int OutputNotices = 0;      // output notifications handled, to tell a stalled device
  QTimer OutputWatchdog;      // runs while a transmission is open
  bool ForcingClose = false;  // ForceOutputClosed waits for the close notification
  // The boxes of the input's per-buffer work, which wait for no answer.
  TLatestWarning QueueWarning;        // a buffer the device refused
  TLatestErrorReport ReceiveFailure;  // a display or the detector that threw

 public:
  std::array<std::array<std::int16_t, BufferSamples>, BufferCount> WaveInBuffers{};
  std::array<TWaveHeader, BufferCount> WaveInHeaders;
  std::array<std::array<std::int16_t, BufferSamples>, BufferCount> WaveOutBuffers{};
  std::array<TWaveHeader, BufferCount> WaveOutHeaders;
  // Declared after the buffers, so destroyed before them: a device gives
  // its buffers up when it is destroyed (its thread never touches them
  // after that, even when it lives on in a device call that does not
  // return), and the notifications it still had posted go with it.
  std::unique_ptr<TWaveIn> WaveIn;
  std::unique_ptr<TWaveIn> WaveIn2;  // opened on the same device, never started
  std::unique_ptr<TWaveOut> WaveOut;
};
