#pragma once

// The frame detector and the decoder's actions. After each input buffer the
// audio engine runs the detector here: it stamps a frame's arrival at the
// synchronisation pattern, notices its end, keeps the receiver's limits
// and decodes the frame (coding/DecodeFrame), then acts on it: the clock
// indicator and the timed answer, the audible signals, a received file
// saved in InBox, the new-message counters in the caption, the receive
// window and the log, and the automatic answer. Owned by TMainModemForm.

#include <QObject>
#include <cstdint>
#include <string>

class TMainModemForm;
struct DecoderWidgets;

class FrameDecoder : public QObject {
 public:
  FrameDecoder(TMainModemForm& Form, DecoderWidgets& Widgets);

  // Returns the detector to idle: the receiver's symbol state, the lamps,
  // the TX button's colour and enabling, RxDecoding.
  void ResetReceiver();
  // Per processed input buffer, after the displays: the detector (which
  // may decode a frame before it returns).
  void DetectFrame();
  // Per returned input buffer, also while the input is being stopped: the
  // sample and error limits.
  void CheckReceiverLimits();
  void DecodeFrame();

  std::int64_t RxTimeStamp = 0;  // arrival of the frame being received, Round(UtcNow x 100000)
  // The fields of the frame being decoded.
  std::string RxTime, RxHeader, RxRand1, RxRand2, RxFrom, RxGroup, RxFor, RxFileName, RxBody;
  std::string LastRxKind;          // MessageKind of the last decoded frame
  std::string LastRxFrom;          // its sender
  bool AutoAnswerPending = false;  // the frame just decoded is to be answered
  bool ClockOkShown = true;        // "Sync" shows the clock in agreement
  int NewSMSCount = 0;             // texts received since the receive window was cleared
  int NewFileCount = 0;            // files likewise
  bool RxDecoding = false;         // a decode is running

 private:
  [[maybe_unused]] TMainModemForm& Form;
  [[maybe_unused]] DecoderWidgets& w;
};
