#pragma once

// The transmit path. BtnTXClick fills the
// transmit record from the memo, a file, a time request or an answer,
// builds the keying stream (frames or Morse), refuses what is too long,
// keys the transmitter, waits its lead and hands the stream to the audio
// engine; around it sit the beacon and the test tone. SetPTT is the one
// routine that keys and releases the transmitter, through the PTT keyer,
// and shows the result in the "TX" and PTT labels. Owned by
// TMainModemForm; made with its own controls, the keyer, the window (the
// parent of its boxes, whose blocking by a modal box releases a held
// "PTT"), the shared state and the message display (its sent entries).
// What it asks of the audio engine, the frame decoder, the addressing and
// the message editing goes through Links, which the wiring sets.
//
// The transmitter must never stay keyed: every way out of a transmission
// (its end, a refusal, an exception, a device that fails or stops
// answering, the window closing) releases it, and the keyer's destruction
// releases whatever is still keyed. Keying that fails is shown in the PTT
// label and nothing is sent as if it had worked.

#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/AnswerDue.h"
#include "app/TransmitRules.h"
#include "coding/TransmitSynthesis.h"
#include "shared/ModemConst.h"
#include "widgets/WarningBox.h"

class MessageDisplay;
class QWidget;
class TPttKeyer;
struct TSharedState;
struct TTxFrameSettings;
struct TransmitWidgets;

class Transmitter : public QObject {
 public:
  Transmitter(QWidget& BoxParent, TransmitWidgets& Widgets, TPttKeyer& Keyer, TSharedState& Shared,
              MessageDisplay& Messages);

  // What the transmit path asks of and tells the other rooms; the wiring
  // sets every one before the window is shown.
  struct TLinks {
    // The audio engine. Starts a transmission of Keying on Protocol's
    // carrier (false when the output could not be opened: the operator has
    // been told, and the output is idle again); stops a running one and
    // waits until the output closed; whether a transmission runs, and
    // whether its stop has been asked for.
    std::function<bool(const ByteArray& Keying, const TxSettings& Protocol)> OpenOutput;
    std::function<void()> StopTransmission;
    std::function<bool()> TxActive, TxStopRequested;
    // The frame decoder. The answer due to the frame it just decoded, if
    // any; the answer dropped (the click sends none); the answered frame
    // forgotten once a transmission goes out; the receiver back to idle.
    std::function<std::optional<TAnswerDue>()> PendingAnswer;
    std::function<void()> DropAnswer, ForgetAnswered, ResetReceiver;
    // The addressing. The protocol in force, and as the audio engine
    // transmits it; a protocol change is rebuilding the receive chain.
    std::function<std::uint8_t()> Protocol;
    std::function<TxSettings()> ProtocolSettings;
    std::function<bool()> ChainRebuilding;
    // "Test Tone" down: the protocol becomes the test tone, its name shown
    // as Name (kept when empty); up: the checked protocol item again.
    std::function<void(const QString& Name)> ChooseTestTone;
    std::function<void()> ReadProtocolMenu;
    // The protocol menu offered, and protocol changes allowed, or not.
    std::function<void(bool Enabled)> EnableProtocolMenu, AllowProtocolChange;
    std::function<void()> UpdateTxControls;
    // The source of the next message: the memo, the chosen file, a time
    // request.
    std::function<bool()> TextMode, FileMode, TimeRequested;
    std::function<TTxAddresses()> Addresses;
    // "Sync" offers the own clock to a time request.
    std::function<bool()> TimeSyncOffered;
    // The snapshot the frame about to be built is coded with; its
    // warnings shown by ShowWarning.
    std::function<TTxFrameSettings(std::function<void(std::string_view)> ShowWarning)>
        FrameSettings;
    // The message editing: the transmit memo's text (CR LF line ends), the
    // chosen file, and Log and "Save Log..." offered again.
    std::function<std::string()> TxText, TxFilePath;
    std::function<void()> OfferLog;
  };
  TLinks Links;

  void BtnTXClick();
  // Runs the click that came while the receive chain was being rebuilt
  // (BtnTXClick held it), once the new chain exists; or drops it, with
  // whatever cancels a transmission (beacon off, "PTT", the window's close,
  // a rebuild that fails).
  void SendHeldClick();
  void DropHeldClick() { ClickHeld = false; }
  // The decoder's automatic answer: the click of TX, but a refusal or a
  // keying failure is shown in a box that waits for no answer, since it
  // comes during reception, with nobody at the station perhaps, and one
  // box per answered frame would pile up.
  void SendAutomaticAnswer();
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
  // The TX button back, unless a transmission runs or the beacon is on.
  void OfferTx();
  // The TX button grey while a frame comes in, red otherwise.
  void ShowReception(bool FrameComing);
  // The progress bar at Samples of the keying stream played.
  void ShowProgress(std::int64_t Samples);
  // Whether the beacon is on; and "Test Tone" offered again where "TX"
  // can be clicked: for the addressing's update of the transmit controls.
  bool BeaconOn() const { return BeaconDown(); }
  // "Beacon" put down or up as the operator would, its handler run.
  void PressBeacon(bool Down);
  bool TestToneOn() const;
  void EnableTx(bool Enabled);
  void OfferTestTone();

  // The program is ending on a shutdown signal: nothing keys the
  // transmitter again. The beacon's timer stops, a held click and the
  // pending answer are dropped, and every way to key (a click of TX in any
  // of its forms, the beacon, the test tone, "PTT") refuses; releasing
  // still works.
  void RefuseKeying();

  // Keys (On) or releases the transmitter on the chosen port; "OFF" keys
  // nothing. Returns false, and shows it in the PTT label, when the port
  // did not take it; a release also undoes keying on a port that is no
  // longer the chosen one.
  bool SetPTT(bool On);
  // Shows the chosen PTT item: "PTT  :  " + ItemText in the PTT label and
  // the colours of the TX and PTT buttons (black for "OFF", else red).
  void ShowPTTControl(const std::string& ItemText);
  // The "PTT" button pressed and released (any mouse button).
  void btnPTTMouseDown();
  void btnPTTMouseUp();

  // Why the last keying failed; empty once keying works again.
  const std::string& KeyingFault() const { return Fault; }

  static constexpr int LeadMs = 250;  // PTT keyed before the output opens
  // A lead that lasts this long (ms; the event loop held by a box that
  // another handler opened meanwhile) gives up: the transmitter is
  // released and nothing is sent.
  int LeadLimitMs = 5000;

  bool TxBusy = false;              // a transmit click is under way
  TProtocol TxMessage;              // the record of the message being sent
  TProtocol TxMessageCopy;          // the builder's copy (it changes Header and Body)
  ByteArray TxKeying;               // the stream being played
  std::int32_t BeaconInterval = 0;  // ms from the end of a beacon transmission to the next

 private:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  // BtnTXClick's parts.
  void DisableForClick();
  void FillRecord();
  void FillUserMessage(const TTxAddresses& Addresses);
  void FillAnswer(const TAnswerDue& Answer);
  TTxFrameSettings FrameSettings();
  bool BuildKeying();
  void SendKeying();
  void StartTestTone();
  bool KeyForClick();
  void WaitLead();
  void EndRefused();
  void Abandon();

  void ShowKeying(bool On, const std::string& Fault);

  // A warning of the click: modal, or the latest in AnswerWarning during
  // an automatic answer.
  void Warn(const std::string& Text);

  bool BeaconDown() const;

  QWidget& BoxParent;
  TransmitWidgets& w;
  TPttKeyer& Keyer;
  TSharedState& Shared;
  MessageDisplay& Messages;

  // Between the stop-wait and the output's opening a release of the
  // transmitter (the PTT button, the beacon switched off, the window
  // closing) cancels the click.
  bool Preparing = false;
  bool Cancelled = false;
  bool KeyedByClick = false;
  bool ClickHeld = false;  // a click came during the chain's rebuild
  bool KeyingRefused = false;  // a shutdown signal came
  bool Answering = false;  // the click is an automatic answer
  TLatestWarning AnswerWarning;
  QTimer LeadWatchdog;
  std::string Fault;
  bool FaultOnRelease = false;  // the failure was that of a release
  QColor FaultLabelColor;       // the PTT label's colour before the failure
};
