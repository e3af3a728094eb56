#pragma once

// To whom and how the next message goes, and which protocol is on the air:
// the three address selectors and what they store in SavedAddressing, All
// Call with its save and restore, UpdateTxControls (the one routine that
// brings the transmit-related controls, the key-word marks, the label
// colours and the caption into line), the
// "Simulation Stability" and "Disable All Call" labels, "Sync", the
// autoanswer button, and the Protocol menu, which re-tunes the carrier,
// rebuilds the receive chain and sets the transmit band. Owned by
// TMainModemForm; made with its own controls, the transmit memo that shows
// a time request, the shared state (the options and the addressing kept
// across All Call), the settings dialog's view of the options it changes
// and the dialogs. What it asks of the audio engine, the frame decoder and
// the transmit path, which its protocol change drives, goes through Links,
// which the wiring sets; what the other rooms must do it asks by its
// signals.

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/TransmitRules.h"
#include "coding/TransmitSynthesis.h"
#include "settings/TMainWindowLink.h"
#include "shared/ModemConst.h"

class QComboBox;
class QString;
class QPlainTextEdit;
class TOptionsView;
struct AddressingWidgets;
struct ModemDialogs;
struct TSharedState;

class AddressingControls : public QObject {
  Q_OBJECT

 public:
  AddressingControls(AddressingWidgets& Widgets, QPlainTextEdit& TxMemo, TSharedState& Shared,
                     TOptionsView& OptionsView, const ModemDialogs& Dialogs);

  // What the addressing asks of the rooms its protocol change and its
  // transmit controls drive; the wiring sets every one before the window
  // is shown.
  struct TLinks {
    // The audio engine: whether a transmission runs, and its stop; whether
    // "RX" is down, and the input opened or closed; the receive chain freed
    // and built again (for the carrier of ProtocolSettings).
    std::function<bool()> TxActive;
    std::function<void()> StopTransmission;
    std::function<bool()> RxButtonDown;
    std::function<void(bool On)> SwitchWaveIn;
    std::function<void()> FreeDspChain, CreateDspChain;
    // The frame decoder: the receiver back to waiting for a frame.
    std::function<void()> ResetReceiver;
    // The transmit path: whether the beacon is on; "Test Tone" offered
    // again; the transmit click held during the chain's rebuild sent, or
    // dropped when the rebuild fails.
    std::function<bool()> BeaconOn;
    std::function<void()> OfferTestTone, SendHeldClick, DropHeldClick;
  };
  TLinks Links;

  void UpdateTxControls();
  void cbForChange();
  void BtnAllCallClick();
  void LblSimStabClick();
  void LBLDisableAllCallClick();
  void sbTimeSyncClick();
  void BtnAutoanswerClick();
  void BtnAutoanswerMouseDown(Qt::MouseButton Button);
  void mnuAtnSetupClick();
  void ReadProtocolMenu();
  void mnuOrmel10Click();

  // The transmit source back to the memo's text, the memo writable and
  // empty: what the memo's Clear does, and how a time request is dropped.
  void ClearTxSource();
  // The next message is the memo's text, just loaded from a file (not a
  // time request).
  void SourceIsText();
  // The next message is the chosen file (not a time request).
  void SourceIsFile();

  // The protocol in force as the audio engine receives and transmits it:
  // its code, carrier and transmit band, and whether the Morse item is
  // chosen (the test tone then plays steady).
  TxSettings ProtocolSettings() const;
  // "Autoanswer" is down.
  bool AutoanswerOn() const;
  // "Sync" shows the clock in agreement with a received frame's, or not.
  void ShowClockOk(bool Ok);
  // What the transmit path reads and sets of the controls here: the
  // selectors as the next message is addressed; whether "Sync" offers the
  // own clock to a time request; the protocol menu offered or not; "Test
  // Tone" down, the protocol the test tone and its name Name (the name
  // kept when Name is empty).
  TTxAddresses TxAddresses() const;
  bool TimeSyncOffered() const;
  void EnableProtocolMenu(bool Enabled);
  void ChooseTestTone(const QString& Name);
  // The protocol menu's change taken (Allowed) or ignored while a
  // transmission, the beacon or the test tone runs.
  void AllowProtocolChange(bool Allowed);
  // The pending time request has been answered by a received frame.
  void TimeAnswered();

  // The selectors as the contact list fills and reads them (the dialogs'
  // link): their items (the first one included), the selected index (-1:
  // none) and its text; setting either runs no change handler.
  void SetAddressItems(TAddressSelector Which, const std::vector<std::string>& Items);
  int AddressIndex(TAddressSelector Which) const;
  void SetAddressIndex(TAddressSelector Which, int Index);
  std::string AddressText(TAddressSelector Which) const;

  // "Autoanswer" and "All Call" put down or up without their handlers; the
  // answer text as Autoanswer's hint.
  void SetAutoanswer(bool On);
  void ShowAnswerHint(const std::string& AnswerText);
  // The settings file's protocol code in force before the receive chain
  // first exists, with its carrier; the menu's handler then checks its item.
  void RestoreProtocol(std::int32_t Code);
  bool AllCallDown() const;
  void SetAllCall(bool Down);
  // The group's and the addressee's indices kept in SavedAddressing, as a
  // loaded contact list chose them.
  void KeepAddressIndices(std::int32_t Group, std::int32_t For);
  // The selectors' indices for the settings file. While a selector holds
  // only its first item the contact list was not loaded (no password given
  // yet), so the stored index, the choice of the last exit, is kept.
  struct TAddressIndices {
    std::int32_t Group, For, CallSign;
  };
  TAddressIndices IndicesToStore(const TAddressIndices& Stored) const;

  std::uint8_t Protocol = ProtocolV20;  // in force; ProtocolTestTone while "Test Tone" is down
  std::int32_t CarrierHz = 1800;        // of the receive chain and the transmission
  std::int32_t TxBinLow = 80;           // band limiter: highest bin zeroed below the band
  std::int32_t TxBinHigh = 226;         // and first bin zeroed above it
  bool ProtocolChangeAllowed = true;
  // A protocol change is rebuilding the receive chain, whose filter shapes
  // the Morse tone: no transmission may start meanwhile, and a protocol
  // chosen meanwhile waits for it (ChoiceHeld).
  bool ChainRebuilding = false;
  bool ChoiceHeld = false;
  // The source of the next message: the memo, the chosen file, or a time
  // request (which takes precedence).
  bool TxTextMode = true;
  bool TxFileMode = false;
  bool TimeRequestPending = false;

 signals:
  // The caption is to be built again (the own call sign may have changed).
  void CaptionChanged();
  // All Call drops a time request the way the memo's Clear does.
  void ClearTxRequested();
  // Whether the protocol in force can send a file.
  void FilesAllowed(bool Allowed);
  // A mouse button pressed on one of the address labels.
  void AddressLabelPressed(Qt::MouseButton Button);

 private:
  void ShowAutoanswerSetup();
  // mnuOrmel10Click's retuning: the menu read, the input closed around the
  // chain's rebuild, the transmit band set and the receiver reset.
  void RebuildChain();
  // The item of the protocol in force checked, when it has one.
  void CheckProtocolItem();
  // The item index of a selector, 0 when the stored one is not in its list.
  static int ItemIndexWithin(const QComboBox& List, std::int32_t Index);
  QComboBox* Selector(TAddressSelector Which) const;

  AddressingWidgets& w;
  QPlainTextEdit& TxMemo;
  TSharedState& Shared;
  TOptionsView& OptionsView;
  const ModemDialogs& Dialogs;
};
