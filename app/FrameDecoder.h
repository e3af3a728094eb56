#pragma once

// The frame detector and the decoder's actions. After each input buffer the
// audio engine runs the detector here: it stamps a frame's arrival at the
// synchronisation pattern, notices its end, keeps the receiver's limits
// and decodes the frame (coding/DecodeFrame), then acts on it: the clock
// indicator and the timed answer, the audible signals, a received file
// saved in InBox, the new-message counters in the caption, the receive
// window and the log, and the automatic answer. Owned by TMainModemForm;
// made with its lamps, the box parent, the shared state and the receiver
// it detects and takes frames from (the audio engine's). What it asks of
// the other rooms, and what they must learn of a received frame, goes
// through Links, which the wiring sets. It alone keeps the answer due to
// the last frame: the transmit path takes it as a value and drops or
// forgets it through the methods below.
//
// A decode processes events while its signals sound and before its answer,
// so input buffers go on being received meanwhile: the frame's symbols are
// taken from the receiver when the decode starts, the next frame collects
// behind them, and a decode of that frame may even run nested inside the
// first one. Each decode works on its own copy of its frame; the fields
// below show the latest.

#include <QObject>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/AnswerDue.h"
#include "app/Beeper.h"
#include "app/InBoxWriter.h"
#include "coding/DecodeFrame.h"
#include "coding/TReceiver.h"
#include "widgets/HandlerGuard.h"
#include "widgets/WarningBox.h"

class QString;
class QWidget;
struct DecoderWidgets;
struct LogFields;
struct TSharedState;

class FrameDecoder : public QObject {
 public:
  // BoxParent: the window the decoder's boxes belong to. Detects, takes
  // and decodes the frames of Receiver.
  FrameDecoder(QWidget& BoxParent, DecoderWidgets& Widgets, TSharedState& Shared,
               TReceiver& Receiver);

  // What the decoder asks of and tells the other rooms; the wiring sets
  // every one before the window is shown.
  struct TLinks {
    // The protocol in force, and the snapshot a frame that arrived at
    // Arrival is decoded with.
    std::function<std::uint8_t()> Protocol;
    std::function<TRxFrameSettings(std::int64_t Arrival)> FrameSettings;
    // "Audible Warning Signal" and "Autoanswer" are on; a time request
    // waits for its answer, and has had it.
    std::function<bool()> Audible, AutoanswerOn, TimeRequested;
    std::function<void()> TimeAnswered;
    // The clock indicator ("Sync") shows the clock in agreement or not.
    std::function<void(bool Ok)> ShowClockOk;
    // The TX button: grey while a frame comes in, red otherwise; offered
    // again unless a transmission runs or the beacon is on.
    std::function<void(bool FrameComing)> ShowReception;
    std::function<void()> OfferTx;
    // The transmit memo cleared, as the time request's answer clears it.
    std::function<void()> ClearTx;
    // A message received: its entry in the receive window and the log;
    // then, after its answer, Log and Save Log offered.
    std::function<void(const std::string& Kind, const std::string& Digit, bool Skew,
                       const LogFields& Fields)>
        Received;
    std::function<void()> LogOffered;
    // NewSMSCount or NewFileCount changed: the caption follows.
    std::function<void()> CountsChanged;
    // Where received files are saved.
    std::function<std::filesystem::path()> InBoxFolder;
    // The displays: the vector display repainted, and emptied (then
    // repainted) for the frame that ends.
    std::function<void()> PaintVector, ClearVector;
    // The audio engine: status bar panel 0 shows what became of the
    // frame's repair; the output device's number (the signals keep off
    // the transmitter's output); a running transmission stopped, waiting
    // until the output closed, before an answer.
    std::function<void(const QString& Text)> ShowFrameStatus;
    std::function<int()> OutputDevice;
    std::function<void()> StopTransmission;
  };
  TLinks Links;

  // Returns the detector to idle: the receiver's symbol state, the lamps,
  // the TX button's colour and enabling, RxDecoding.
  void ResetReceiver();
  // Per processed input buffer, after the displays: the detector (which
  // may decode a frame before it returns).
  void DetectFrame();
  // Per returned input buffer, also while the input is being stopped: the
  // sample and error limits.
  void CheckReceiverLimits();
  // Decodes the frame that has ended and acts on it. Whatever fails on the
  // way (a damaged body, a time field that is no number) is shown in a box
  // that waits for no answer and shows the latest failure, so that a
  // station that sends such frames cannot pile up boxes or hold the
  // receiver; the receiver is reset in every case. A received file is
  // written on the InBox writer's thread while the decode waits, processing
  // events. One that cannot be saved (a full disk, a folder that cannot be
  // written) loses only the file: the message is still shown and logged,
  // but not counted or answered, since nothing was delivered, and the
  // operator is told in a box that waits for no answer, so that a station
  // left alone keeps receiving (a modal box would hold every further
  // decode inside the last one's).
  void DecodeFrame();

  std::int64_t RxTimeStamp = 0;  // arrival of the frame being received, Round(UtcNow x 100000)
  // The fields of the frame being decoded.
  std::string RxTime, RxHeader, RxRand1, RxRand2, RxFrom, RxGroup, RxFor, RxFileName, RxBody;
  // The MessageKind and the sender of the last decoded frame, and whether
  // it is to be answered.
  const std::string& LastRxKind() const { return lastRxKind_; }
  const std::string& LastRxFrom() const { return lastRxFrom_; }
  bool AutoAnswerPending() const { return autoAnswerPending_; }
  // The answer due to the frame just decoded; none when no answer is
  // pending.
  std::optional<TAnswerDue> PendingAnswer() const;
  // An answer to Answer's frame becomes due, as the decode of an answered
  // frame makes it.
  void AnswerDue(const TAnswerDue& Answer);
  // The pending answer is not sent (the click ended without it, the window
  // closes); the answered frame stays the last one.
  void DropAnswer() { autoAnswerPending_ = false; }
  // A transmission goes out: nothing is left to answer, and the last frame
  // is forgotten.
  void ForgetAnswered();
  bool ClockOkShown = true;  // "Sync" shows the clock in agreement
  int NewSMSCount = 0;       // texts received since the receive window was cleared
  int NewFileCount = 0;      // files likewise
  // The receive window was cleared: no message counts as new any more.
  void NewMessagesSeen() { NewSMSCount = NewFileCount = 0; }
  bool RxDecoding = false;  // a decode is running

  // Sets the system clock from a timed answer's time value; a test puts a
  // setter of its own here.
  std::function<bool(const std::string& Stamp)> SetClock;
  // Sounds one audible signal (tones of 100 ms) and returns when it is
  // over, processing events meanwhile; by default on the desktop's
  // default output, and not at all when that is the transmitter's.
  std::function<void(std::span<const int> FrequenciesHz)> Beep;
  // Sends the automatic answer from PendingAnswer (the TX button's click,
  // its refusals shown without waiting); set by the wiring.
  std::function<void()> SendAnswer;

 private:
  // The part of the reset that shows: while a next frame is already being
  // received the lamp stays lit and the TX font grey.
  void ShowReceiverIdle();
  void DecodeOne(const TTakenFrame& Frame);
  void DecodeTaken(const TTakenFrame& Frame);
  void ActOnFrame(const TRxFrame& Frame, const std::string& CallSign);
  void ShowClockOk(bool Ok);
  // Events processed around a signal, when "Audible Warning Signal" is on.
  void AudibleSignal(std::span<const int> FrequenciesHz);
  void PlaySignal(std::span<const int> FrequenciesHz);
  // False, with the operator told, when the file could not be saved.
  bool SaveReceivedFile(const TRxFrame& Frame);
  void ShowSaveFailure(const std::string& Why);
  void AnswerFrame(const std::string& Kind, const std::string& From, bool FiveBeeps);

  QWidget& parent_;
  DecoderWidgets& w;
  TSharedState& shared_;
  TReceiver& receiver_;
  std::string lastRxKind_;
  std::string lastRxFrom_;
  bool autoAnswerPending_ = false;
  Beeper beeper;
  int decodeDepth = 0;                // decodes under way, nested ones included
  int savesAwaited = 0;               // decodes waiting for their file to be written
  std::deque<TTakenFrame> Postponed;  // frames that ended meanwhile, in order
  TLatestErrorReport DecodeFailure;   // the one box about frames that failed
  TLatestWarning SaveWarning;         // the one box about files not saved
  int SaveFailures = 0;               // files not saved since it was opened

 public:
  // Last, so that it goes first: no save's result comes back to a decoder
  // that is partly gone.
  TInBoxWriter Writer;
};
