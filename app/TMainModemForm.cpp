/*
 * The main window: it builds its rooms in a fixed order, wires them together and sets its caption.
 * The settings file does the heavy work, running its first-show step on the window's first show
 * and its close step on every close attempt. A shutdown signal sets SignalCloseRequested and
 * refuses keying. The close that follows then asks nothing and is accepted whatever the query
 * answers.
 */
#include "app/TMainModemForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/MessageEditing.h"
#include "app/ModemDisplays.h"
#include "app/ModemWiring.h"
#include "app/SettingsFile.h"
#include "app/Transmitter.h"
#include "app/WindowCaption.h"
#include "app/WindowLayout.h"
#include "widgets/Cp1251.h"
#include "widgets/HandlerGuard.h"
#include "widgets/TPanel.h"

TMainModemForm::TMainModemForm(TSharedState& Shared, TPttKeyer& Keyer, QWidget* parent)
    : QMainWindow(parent),
      State(Shared),
      PttKeyer(Keyer),
      controls(std::make_unique<MainFormControls>(*this)),
      layout(std::make_unique<WindowLayout>(*this, controls->Layout,
                                            *controls->Messages.MemoSMSFrom,
                                            *controls->Editing.MemoSMS, Windows)),
      // The engine is made after the displays, which only ask it once
      // buffers come.
      displays(std::make_unique<ModemDisplays>(
          controls->Displays, *layout, State, OptionsRelay,
          TReceiverQueries{[this] { return engine->Receiver().Synced(); },
                           [this] { return engine->RxButtonDown(); }})),
      messages(std::make_unique<MessageDisplay>(*controls->Messages.MemoSMSFrom)),
      engine(std::make_unique<AudioEngine>(*this, controls->Audio, Shared, displays->VectorBitmap)),
      decoder(std::make_unique<FrameDecoder>(*this, controls->Decoder, Shared, engine->Receiver())),
      transmitter(
          std::make_unique<Transmitter>(*this, controls->Transmit, Keyer, Shared, *messages)),
      addressing(std::make_unique<AddressingControls>(
          controls->Addressing, *controls->Editing.MemoSMS, State, OptionsRelay, Windows)),
      editing(std::make_unique<MessageEditing>(controls->Editing, *this, State.Options,
                                               OptionsRelay, Windows, *messages)),
      settingsFile(std::make_unique<SettingsFile>(TSettingsFileRooms{
          *this, *controls->Messages.mnuAutoSaveLog, State, *messages, *decoder, *displays})) {
  // WireRooms connects the rooms to one another only once every one exists; the caption comes
  // after, when the call sign selector and the decoder's counters are there to read.
  WireRooms(*this);
  RebuildCaption();
}

TMainModemForm::~TMainModemForm() = default;

void TMainModemForm::LogMessage(const std::string& Kind, const std::string& Digit, bool Received,
                                bool Skew, const LogFields& fields) {
  messages->LogMessage(Kind, Digit, Received, Skew, fields);
}

void TMainModemForm::RebuildCaption() {
  // The call sign's text goes through Cp1251 into WindowCaption with the decoder's new-message and
  // new-file counts, and the result comes back from Cp1251 as the title.
  setWindowTitle(FromCp1251(WindowCaption(ToCp1251(controls->Addressing.cbCallSign->currentText()),
                                          decoder->NewSMSCount, decoder->NewFileCount)));
}

void TMainModemForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  controls->Layout.FormClient->Realign();
  layout->FormResize();
}

void TMainModemForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Later shows, such as a restore, run only Qt's own handling; the stored settings are applied
  // once.
  if (Shown) return;
  Shown = true;
  Guarded([this] { settingsFile->FormShow(); });
}

void TMainModemForm::closeEvent(QCloseEvent* event) {
  // For example, a signal while a box of this query waits: the first query returns false with the
  // flag set, so a second query runs, which asks nothing.
  bool canClose = CloseQuery();
  // A signal that came while this close asked (in a box it showed, in a
  // wait) finds it refused or unfinished: the signal's own close, which
  // asks nothing and saves what it can, runs now in its place.
  if (!canClose && SignalCloseRequested) canClose = CloseQuery();
  // A signalled close is accepted even if its own query also failed.
  if (canClose || SignalCloseRequested) {
    event->accept();
  } else {
    event->ignore();
  }
}

// A close query that fails keeps the window open, as one that refuses.
bool TMainModemForm::CloseQuery() {
  bool canClose = false;
  Guarded([this, &canClose] {
    bool allowed = true;
    // allowed starts true; the settings file clears it to refuse the close.
    settingsFile->FormCloseQuery(allowed);
    canClose = allowed;
  });
  return canClose;
}

void TMainModemForm::SignalArrived() {
  SignalCloseRequested = true;
  // SignalClose calls this before ReleaseTransmitter, so keying is already refused when PTT drops.
  transmitter->RefuseKeying();
}

void TMainModemForm::ReleaseTransmitter() { transmitter->SetPTT(false); }

void TMainModemForm::CloseBySignal() {
  SignalCloseRequested = true;
  if (isVisible()) close();  // a window closed already, or never shown, has nothing to save
}

void TMainModemForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Only gaining activation runs the layout's step; losing it does nothing.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) layout->FormActivate();
}
