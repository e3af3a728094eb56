#pragma once

// The transmit path and the transmitter's keying. BtnTXClick fills the
// transmit record from the memo, a file, a time request or an answer,
// builds the keying stream (frames or Morse), refuses what is too long,
// keys the transmitter, waits its lead and hands the stream to the audio
// engine; around it sit the beacon and the test tone. SetPTT is the one
// routine that keys and releases the transmitter, through the settings
// dialog's serial port or the parallel port. Owned by TMainModemForm.

#include <QObject>
#include <cstdint>
#include <memory>

#include "shared/ModemConst.h"

class TLptPortConnection;
class TMainModemForm;
struct TransmitWidgets;

class Transmitter : public QObject {
 public:
  Transmitter(TMainModemForm& Form, TransmitWidgets& Widgets);
  ~Transmitter() override;

  void BtnTXClick();
  void BeaconTimerTimer();
  void BtnBeaconClick();
  void BtnTestToneClick();
  // The audio engine's output has closed (or could not be opened, or was
  // forced closed), in two steps around the engine clearing TxActive:
  // OutputClosed releases the transmitter (SetPTT with false), empties the
  // progress bar, enables Log, "Save Log..." and the protocol menu and
  // allows protocol changes; OutputIdle then re-enables the transmit
  // buttons, clears TxBusy and re-arms the beacon.
  void OutputClosed();
  void OutputIdle();

  void SetPTT(bool On);
  // The parallel port's keying lines, one register read each.
  bool LptCtl0Clear();
  bool LptCtl2Set();
  bool LptData1Set();
  bool LptData5Set();

  bool TxBusy = false;              // a transmit click is under way
  TProtocol TxMessage;              // the record of the message being sent
  TProtocol TxMessageCopy;          // the builder's copy (it changes Header and Body)
  ByteArray TxKeying;               // the stream being played
  std::int32_t BeaconInterval = 0;  // ms from the end of a beacon transmission to the next
  std::int32_t PTTMode = 0;         // 0 serial port, 1 parallel port, -1 off
  int PTTControlIndex = 0;          // the chosen item of the PTT port list
  std::unique_ptr<TLptPortConnection> LptPort;  // created at first show
  bool LptPresent = false;
  std::uint8_t LptPortId = 0;  // LptPort1, LptPort2 or LptPort3

 private:
  [[maybe_unused]] TMainModemForm& Form;
  [[maybe_unused]] TransmitWidgets& w;
};
