#pragma once

// The audio engine: all sound input and output of the modem. It owns the
// input and output devices with their four 2048-sample buffers each way,
// the receive signal chain and the receiver's symbol state. The devices'
// notifications (opened, buffer done, closed, failed) arrive as queued
// events on the GUI thread and are handled here in order: each filled input
// buffer is demodulated, shown (ModemDisplays) and searched for frames
// (FrameDecoder) before it is queued again; each played output buffer is
// refilled from the keying stream of the transmission. Owned by
// TMainModemForm.

#include <QObject>
#include <array>
#include <cstdint>
#include <memory>

#include "coding/FrameReceiver.h"
#include "coding/ReceiveChain.h"
#include "devices/TWaveHeader.h"

class TMainModemForm;
class TWaveIn;
class TWaveOut;
struct AudioWidgets;

class AudioEngine : public QObject {
 public:
  static constexpr std::size_t BufferSamples = 2048;  // per buffer, 42.7 ms
  static constexpr std::size_t BufferCount = 4;       // each way

  AudioEngine(TMainModemForm& Form, AudioWidgets& Widgets);
  ~AudioEngine() override;

  // The receive chain (and the Morse filter) for the current CarrierHz.
  void CreateDspChain();
  void FreeDspChain();

  // Opens and starts the input (On), or stops it and waits until it is
  // closed (not On).
  void SwitchWaveIn(bool On);
  void BtnRXClick();

  // Starts a transmission of the transmitter's keying stream.
  void OpenWaveOut();
  // Asks a running transmission to stop and waits until the output closed.
  void StopTransmission();

  // Input side.
  int WaveInDevice = 0;  // input device number
  bool RxActive = false;
  bool RxStopping = false;
  int WimCloseCount = 0;
  std::unique_ptr<ReceiveChain> Chain;  // MorseFilter and the Rx filters
  FrameReceiver Receiver;               // RxSymbols, FrameSymbols, RxSynced, ...

  // Output side.
  int WaveOutDevice = 0;  // output device number
  bool TxActive = false;
  bool TxStopRequested = false;

 private:
  // The devices' notifications.
  void WimOpen();
  void WimData(TWaveHeader* Header);
  void WimClose();
  void WomOpen();
  void WomDone(TWaveHeader* Header);
  void WomClose();

  [[maybe_unused]] TMainModemForm& Form;
  [[maybe_unused]] AudioWidgets& w;

 public:
  std::array<std::array<std::int16_t, BufferSamples>, BufferCount> WaveInBuffers{};
  std::array<TWaveHeader, BufferCount> WaveInHeaders;
  std::array<std::array<std::int16_t, BufferSamples>, BufferCount> WaveOutBuffers{};
  std::array<TWaveHeader, BufferCount> WaveOutHeaders;
  // Declared after the buffers, so destroyed before them: a device's worker
  // writes into the buffers until the device is gone.
  std::unique_ptr<TWaveIn> WaveIn;
  std::unique_ptr<TWaveIn> WaveIn2;  // opened on the same device, never started
  std::unique_ptr<TWaveOut> WaveOut;
};
