#include "app/AddressingControls.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <array>

#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/Glyphs.h"
#include "app/MainFormControls.h"
#include "app/MessageEditing.h"
#include "app/TMainModemForm.h"
#include "app/Transmitter.h"
#include "settings/TAtnSetupForm.h"
#include "shared/SharedState.h"
#include "widgets/FontColor.h"
#include "widgets/HandlerGuard.h"
#include "widgets/MouseEvents.h"

namespace {

const QColor Red(255, 0, 0);
const QColor Grey(128, 128, 128);

// What each protocol puts on the air: its label, the carrier (or Morse
// tone) of the receive chain and the transmission, and the transform bins
// around the band that the transmit band limiter keeps.
struct ProtocolRow {
  std::uint8_t Code;
  QAction* AddressingWidgets::*Item;
  const char* Name;
  std::int32_t CarrierHz;
  std::int32_t BinLow, BinHigh;
  bool FramesAndFiles;  // a frame protocol: "File" can be sent
};

constexpr std::array<ProtocolRow, 4> Protocols{{
    {ProtocolV20, &AddressingWidgets::mnuOrmel10, "Ormel v2.0", 1800, 80, 226, true},
    {ProtocolV21, &AddressingWidgets::mnuOrmel11, "Ormel v2.1 - Optimal", 2400, 30, 380, true},
    {ProtocolV22, &AddressingWidgets::mnuOrmel12, "Ormel v2.2 - RS", 1800, 80, 226, true},
    {ProtocolMorse, &AddressingWidgets::mnuMorse, "Morse Code", 1000, 78, 92, false},
}};

const ProtocolRow* RowOf(std::uint8_t code) {
  for (const ProtocolRow& row : Protocols)
    if (row.Code == code) return &row;
  return nullptr;
}

// Whether the key-word list holds a key word for item Index.
bool HasKeyWord(const TKeyWordList& words, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < words.size() &&
         words[static_cast<std::size_t>(index)] != NoWord;
}

}  // namespace

AddressingControls::AddressingControls(TMainModemForm& form, AddressingWidgets& widgets)
    : Form(form), w(widgets) {
  for (QComboBox* list : {w.cbCallSign, w.cbGroup, w.cbFor})
    connect(list, &QComboBox::activated, this, Guard(this, &AddressingControls::cbForChange));
  connect(w.BtnAllCall, &QPushButton::clicked, this,
          Guard(this, &AddressingControls::BtnAllCallClick));
  connect(w.BtnAutoanswer, &QPushButton::clicked, this,
          Guard(this, &AddressingControls::BtnAutoanswerClick));
  OnMousePress(w.BtnAutoanswer, this, [this](Qt::MouseButton button) {
    Guarded([&] { BtnAutoanswerMouseDown(button); });
  });
  connect(w.mnuAtnSetup, &QAction::triggered, this,
          Guard(this, &AddressingControls::mnuAtnSetupClick));
  connect(w.sbTimeSync, &QToolButton::clicked, this,
          Guard(this, &AddressingControls::sbTimeSyncClick));
  OnMouseClick(w.LblSimStab, this, Guard(this, &AddressingControls::LblSimStabClick));
  OnMouseClick(w.LBLDisableAllCall, this, Guard(this, &AddressingControls::LBLDisableAllCallClick));
  for (const ProtocolRow& row : Protocols)
    connect(w.*row.Item, &QAction::triggered, this,
            Guard(this, &AddressingControls::mnuOrmel10Click));
}

void AddressingControls::UpdateTxControls() {
  const TransmitWidgets& transmit = Form.Controls().Transmit;
  const TSharedState& shared = Form.Shared();
  const TModemSettings& options = shared.Options;
  const bool beaconDown = transmit.BtnBeacon->isChecked();

  // A time request needs an addressee to answer it. Dropped first, so that
  // "Autoanswer" comes back at once with it.
  if (TimeRequestPending && w.cbFor->currentIndex() == 0) ClearTxSource();
  w.BtnAutoanswer->setEnabled(!TimeRequestPending && !beaconDown);

  // A mark tells that the selection has a key word to encipher with.
  w.ImageCs->setVisible(HasKeyWord(shared.CallSignWords, w.cbCallSign->currentIndex()));
  w.ImageGr->setVisible(HasKeyWord(shared.GroupWords, w.cbGroup->currentIndex()));
  w.ImageFr->setVisible(HasKeyWord(shared.PersonalWords, w.cbFor->currentIndex()));

  w.sbTimeSync->setEnabled(options.UseTimeSync && w.cbFor->currentIndex() != 0);

  SetFontColor(w.LblSimStab, options.SimulationStability == 1 ? Red : Grey);
  SetFontColor(w.LBLDisableAllCall, options.DisableAllCall == 1 ? Red : Grey);

  if (!beaconDown && transmit.BtnTX->isEnabled()) transmit.BtnTestTone->setEnabled(true);
  Form.RebuildCaption();
}

void AddressingControls::ClearTxSource() {
  TimeRequestPending = false;
  TxFileMode = false;
  TxTextMode = true;
  QPlainTextEdit* memo = Form.Controls().Editing.MemoSMS;
  memo->setReadOnly(false);
  memo->clear();
}

void AddressingControls::cbForChange() {
  Form.RebuildCaption();
  // While All Call is down the saved addressing is the one to come back to;
  // a new call sign then must not overwrite it with the fixed first items.
  if (!w.BtnAllCall->isChecked()) {
    TSavedAddressing& saved = Form.Shared().SavedAddressing;
    saved.GroupIndex = w.cbGroup->currentIndex();
    saved.ForIndex = w.cbFor->currentIndex();
  }
  UpdateTxControls();
}

int AddressingControls::ItemIndexWithin(const QComboBox& List, std::int32_t Index) {
  return Index >= 0 && Index < List.count() ? Index : 0;
}

void AddressingControls::BtnAllCallClick() {
  TSavedAddressing& saved = Form.Shared().SavedAddressing;
  std::int32_t& simulationStability = Form.Shared().Options.SimulationStability;
  const bool down = w.BtnAllCall->isChecked();
  for (QWidget* control : {static_cast<QWidget*>(w.cbGroup), static_cast<QWidget*>(w.cbFor),
                           static_cast<QWidget*>(w.LabelGroup), static_cast<QWidget*>(w.LabelFor)})
    control->setEnabled(!down);
  if (down) {
    if (TimeRequestPending) Form.Editing().SbClearTxClick();
    saved.GroupIndex = w.cbGroup->currentIndex();
    saved.ForIndex = w.cbFor->currentIndex();
    saved.SimulationStability = simulationStability == 1 ? 1 : 0;
    simulationStability = 0;
    Form.OptionsView().ShowSimulationStability();  // its handler keeps "Disable All Call"
    w.cbGroup->setCurrentIndex(0);
    w.cbFor->setCurrentIndex(0);
  } else {
    // An index that the lists no longer hold would leave no item selected,
    // which the transmit path would take for an addressee.
    w.cbGroup->setCurrentIndex(ItemIndexWithin(*w.cbGroup, saved.GroupIndex));
    w.cbFor->setCurrentIndex(ItemIndexWithin(*w.cbFor, saved.ForIndex));
    if (saved.SimulationStability == 1 && simulationStability != 1) {
      simulationStability = 1;
      Form.OptionsView().ShowSimulationStability();
    }
  }
  UpdateTxControls();
}

void AddressingControls::LblSimStabClick() {
  if (w.BtnAllCall->isChecked()) return;
  std::int32_t& simulationStability = Form.Shared().Options.SimulationStability;
  simulationStability = simulationStability == 1 ? 0 : 1;
  Form.OptionsView().ShowSimulationStability();
  UpdateTxControls();
}

void AddressingControls::LBLDisableAllCallClick() {
  TModemSettings& options = Form.Shared().Options;
  if (options.SimulationStability != 1) return;
  options.DisableAllCall = options.DisableAllCall == 1 ? 0 : 1;
  Form.OptionsView().ShowDisableAllCall();
  UpdateTxControls();
}

void AddressingControls::sbTimeSyncClick() {
  if (Form.Engine().TxActive) return;
  TxFileMode = false;
  TxTextMode = false;
  TimeRequestPending = true;
  QPlainTextEdit* memo = Form.Controls().Editing.MemoSMS;
  memo->setPlainText(QStringLiteral("Time Request"));
  memo->setReadOnly(true);
  UpdateTxControls();
}

void AddressingControls::BtnAutoanswerClick() { UpdateTxControls(); }

void AddressingControls::BtnAutoanswerMouseDown(Qt::MouseButton Button) {
  if (Button == Qt::RightButton) ShowAutoanswerSetup();
}

void AddressingControls::mnuAtnSetupClick() { ShowAutoanswerSetup(); }

void AddressingControls::ShowAutoanswerSetup() {
  TAtnSetupForm* dialog = Form.Dialogs().AtnSetupForm;
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

TxSettings AddressingControls::ProtocolSettings() const {
  return {Protocol, CarrierHz, TxBinLow, TxBinHigh, w.mnuMorse->isChecked()};
}

bool AddressingControls::AutoanswerOn() const { return w.BtnAutoanswer->isChecked(); }

void AddressingControls::ShowClockOk(bool Ok) { w.sbTimeSync->setIcon(Glyphs::Timer(Ok)); }

void AddressingControls::ReadProtocolMenu() {
  if (!ProtocolChangeAllowed) return;
  for (const ProtocolRow& row : Protocols)
    if ((w.*row.Item)->isChecked()) Protocol = row.Code;
  // A stored code that names no protocol would leave a carrier and a band
  // that match none; such a code stands for the first protocol.
  const ProtocolRow* row = RowOf(Protocol);
  if (!row) {
    Protocol = ProtocolV20;
    row = RowOf(Protocol);
  }
  (w.*row->Item)->setChecked(true);
  // Morse sends only the memo's text: no file can be chosen, from the
  // button or from the menu.
  const EditingWidgets& editing = Form.Controls().Editing;
  editing.SbOpenFile->setEnabled(row->FramesAndFiles);
  editing.mnuOpenFile->setEnabled(row->FramesAndFiles);
  w.LabelProtoName->setText(QString::fromLatin1(row->Name));
  w.LabelProtoName->adjustSize();
}

void AddressingControls::mnuOrmel10Click() {
  if (!ProtocolChangeAllowed) return;
  // The handler pumps events from the stop-wait on: a click or a beacon
  // tick waiting in the queue is held until the new chain exists, and sent
  // then, in the new protocol.
  ChainRebuilding = true;
  try {
    RebuildChain();
  } catch (...) {
    ChainRebuilding = false;
    throw;
  }
  ChainRebuilding = false;
  Form.Transmit().SendHeldClick();
}

void AddressingControls::RebuildChain() {
  AudioEngine& engine = Form.Engine();
  if (engine.TxActive) engine.StopTransmission();
  ReadProtocolMenu();
  // Only when protocol changes were barred during the stop (the beacon
  // switched on then) is the code left outside the table (the test tone's):
  // nothing is retuned then.
  const ProtocolRow* row = RowOf(Protocol);
  if (!row) return;
  const bool receiving = Form.Controls().Audio.BtnRX->isChecked();
  // The input is closed before the chain goes and opened only after the new
  // one exists, so no input buffer meets a missing chain.
  if (receiving) engine.SwitchWaveIn(false);
  CarrierHz = row->CarrierHz;
  engine.FreeDspChain();
  QCoreApplication::processEvents();
  engine.CreateDspChain();
  if (receiving) engine.SwitchWaveIn(true);
  TxBinLow = row->BinLow;
  TxBinHigh = row->BinHigh;
  Form.Decoder().ResetReceiver();
}
