#include "app/AddressingControls.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <array>
#include <utility>

#include "app/Glyphs.h"
#include "app/MainFormControls.h"
#include "app/ModemDialogs.h"
#include "settings/TAtnSetupForm.h"
#include "settings/TOptionsView.h"
#include "shared/SharedState.h"
#include "widgets/Cp1251.h"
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

AddressingControls::AddressingControls(AddressingWidgets& widgets, QPlainTextEdit& txMemo,
                                       TSharedState& shared, TOptionsView& optionsView,
                                       const ModemDialogs& dialogs)
    : w(widgets), TxMemo(txMemo), Shared(shared), OptionsView(optionsView), Dialogs(dialogs) {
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
  for (QLabel* label : {w.LabelCallSign, w.LabelGroup, w.LabelFor})
    OnMousePress(label, this, [this](Qt::MouseButton button) { emit AddressLabelPressed(button); });
}

void AddressingControls::UpdateTxControls() {
  const TModemSettings& options = Shared.Options;
  const bool beaconDown = Links.BeaconOn();

  // A time request needs an addressee to answer it. Dropped first, so that
  // "Autoanswer" comes back at once with it.
  if (TimeRequestPending && w.cbFor->currentIndex() == 0) ClearTxSource();
  w.BtnAutoanswer->setEnabled(!TimeRequestPending && !beaconDown);

  // A mark tells that the selection has a key word to encipher with.
  w.ImageCs->setVisible(HasKeyWord(Shared.CallSignWords, w.cbCallSign->currentIndex()));
  w.ImageGr->setVisible(HasKeyWord(Shared.GroupWords, w.cbGroup->currentIndex()));
  w.ImageFr->setVisible(HasKeyWord(Shared.PersonalWords, w.cbFor->currentIndex()));

  w.sbTimeSync->setEnabled(options.UseTimeSync && w.cbFor->currentIndex() != 0);

  SetFontColor(w.LblSimStab, options.SimulationStability == 1 ? Red : Grey);
  SetFontColor(w.LBLDisableAllCall, options.DisableAllCall == 1 ? Red : Grey);

  if (!beaconDown) Links.OfferTestTone();
  emit CaptionChanged();
}

void AddressingControls::ClearTxSource() {
  TimeRequestPending = false;
  TxFileMode = false;
  TxTextMode = true;
  TxMemo.setReadOnly(false);
  TxMemo.clear();
}

void AddressingControls::SourceIsText() {
  TxFileMode = false;
  TxTextMode = true;
  TimeRequestPending = false;
}

void AddressingControls::SourceIsFile() {
  TxFileMode = true;
  TimeRequestPending = false;
}

void AddressingControls::cbForChange() {
  emit CaptionChanged();
  // While All Call is down the saved addressing is the one to come back to;
  // a new call sign then must not overwrite it with the fixed first items.
  if (!w.BtnAllCall->isChecked()) {
    TSavedAddressing& saved = Shared.SavedAddressing;
    saved.GroupIndex = w.cbGroup->currentIndex();
    saved.ForIndex = w.cbFor->currentIndex();
  }
  UpdateTxControls();
}

int AddressingControls::ItemIndexWithin(const QComboBox& List, std::int32_t Index) {
  return Index >= 0 && Index < List.count() ? Index : 0;
}

void AddressingControls::BtnAllCallClick() {
  TSavedAddressing& saved = Shared.SavedAddressing;
  std::int32_t& simulationStability = Shared.Options.SimulationStability;
  const bool down = w.BtnAllCall->isChecked();
  for (QWidget* control : {static_cast<QWidget*>(w.cbGroup), static_cast<QWidget*>(w.cbFor),
                           static_cast<QWidget*>(w.LabelGroup), static_cast<QWidget*>(w.LabelFor)})
    control->setEnabled(!down);
  if (down) {
    if (TimeRequestPending) emit ClearTxRequested();
    saved.GroupIndex = w.cbGroup->currentIndex();
    saved.ForIndex = w.cbFor->currentIndex();
    saved.SimulationStability = simulationStability == 1 ? 1 : 0;
    simulationStability = 0;
    OptionsView.ShowSimulationStability();  // its handler keeps "Disable All Call"
    w.cbGroup->setCurrentIndex(0);
    w.cbFor->setCurrentIndex(0);
  } else {
    // An index that the lists no longer hold would leave no item selected,
    // which the transmit path would take for an addressee.
    w.cbGroup->setCurrentIndex(ItemIndexWithin(*w.cbGroup, saved.GroupIndex));
    w.cbFor->setCurrentIndex(ItemIndexWithin(*w.cbFor, saved.ForIndex));
    if (saved.SimulationStability == 1 && simulationStability != 1) {
      simulationStability = 1;
      OptionsView.ShowSimulationStability();
    }
  }
  UpdateTxControls();
}

void AddressingControls::LblSimStabClick() {
  if (w.BtnAllCall->isChecked()) return;
  std::int32_t& simulationStability = Shared.Options.SimulationStability;
  simulationStability = simulationStability == 1 ? 0 : 1;
  OptionsView.ShowSimulationStability();
  UpdateTxControls();
}

void AddressingControls::LBLDisableAllCallClick() {
  TModemSettings& options = Shared.Options;
  if (options.SimulationStability != 1) return;
  options.DisableAllCall = options.DisableAllCall == 1 ? 0 : 1;
  OptionsView.ShowDisableAllCall();
  UpdateTxControls();
}

void AddressingControls::sbTimeSyncClick() {
  if (Links.TxActive()) return;
  TxFileMode = false;
  TxTextMode = false;
  TimeRequestPending = true;
  TxMemo.setPlainText(QStringLiteral("Time Request"));
  TxMemo.setReadOnly(true);
  UpdateTxControls();
}

void AddressingControls::BtnAutoanswerClick() { UpdateTxControls(); }

void AddressingControls::BtnAutoanswerMouseDown(Qt::MouseButton Button) {
  if (Button == Qt::RightButton) ShowAutoanswerSetup();
}

void AddressingControls::mnuAtnSetupClick() { ShowAutoanswerSetup(); }

void AddressingControls::ShowAutoanswerSetup() {
  TAtnSetupForm* dialog = Dialogs.AtnSetupForm;
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

TxSettings AddressingControls::ProtocolSettings() const {
  return {Protocol, CarrierHz, TxBinLow, TxBinHigh, w.mnuMorse->isChecked()};
}

bool AddressingControls::AutoanswerOn() const { return w.BtnAutoanswer->isChecked(); }

void AddressingControls::ShowClockOk(bool Ok) { w.sbTimeSync->setIcon(Glyphs::Timer(Ok)); }

TTxAddresses AddressingControls::TxAddresses() const {
  return {ToCp1251(w.cbCallSign->currentText()), ToCp1251(w.cbGroup->currentText()),
          ToCp1251(w.cbFor->currentText()), w.cbGroup->currentIndex(), w.cbFor->currentIndex()};
}

bool AddressingControls::TimeSyncOffered() const { return w.sbTimeSync->isEnabled(); }

void AddressingControls::EnableProtocolMenu(bool Enabled) {
  w.mnuProtocol->setEnabled(Enabled);
  w.mnuProtocol->menuAction()->setEnabled(Enabled);
}

void AddressingControls::AllowProtocolChange(bool Allowed) { ProtocolChangeAllowed = Allowed; }

void AddressingControls::TimeAnswered() { TimeRequestPending = false; }

void AddressingControls::ChooseTestTone(const QString& Name) {
  if (!Name.isEmpty()) w.LabelProtoName->setText(Name);
  w.LabelProtoName->adjustSize();
  Protocol = ProtocolTestTone;
}

QComboBox* AddressingControls::Selector(TAddressSelector Which) const {
  switch (Which) {
    case TAddressSelector::CallSign:
      return w.cbCallSign;
    case TAddressSelector::Group:
      return w.cbGroup;
    case TAddressSelector::For:
      break;
  }
  return w.cbFor;
}

void AddressingControls::SetAddressItems(TAddressSelector Which,
                                         const std::vector<std::string>& Items) {
  QComboBox* list = Selector(Which);
  const QSignalBlocker quiet(list);  // the contact list runs no change handler
  list->clear();
  for (const std::string& item : Items) list->addItem(FromCp1251(item));
}

int AddressingControls::AddressIndex(TAddressSelector Which) const {
  return Selector(Which)->currentIndex();
}

void AddressingControls::SetAddressIndex(TAddressSelector Which, int Index) {
  QComboBox* list = Selector(Which);
  const QSignalBlocker quiet(list);
  list->setCurrentIndex(Index);
}

std::string AddressingControls::AddressText(TAddressSelector Which) const {
  return ToCp1251(Selector(Which)->currentText());
}

void AddressingControls::SetAutoanswer(bool On) { w.BtnAutoanswer->setChecked(On); }

void AddressingControls::RestoreProtocol(std::int32_t Code) {
  Protocol = static_cast<std::uint8_t>(Code);
  CarrierHz = Protocol == ProtocolV20 ? 1800 : 2400;
}

void AddressingControls::ShowAnswerHint(const std::string& AnswerText) {
  w.BtnAutoanswer->setToolTip(FromCp1251(AnswerText));
}

bool AddressingControls::AllCallDown() const { return w.BtnAllCall->isChecked(); }

void AddressingControls::SetAllCall(bool Down) { w.BtnAllCall->setChecked(Down); }

void AddressingControls::KeepAddressIndices(std::int32_t Group, std::int32_t For) {
  Shared.SavedAddressing.GroupIndex = Group;
  Shared.SavedAddressing.ForIndex = For;
}

AddressingControls::TAddressIndices AddressingControls::IndicesToStore(
    const TAddressIndices& Stored) const {
  const auto loaded = [](const QComboBox* selector) { return selector->count() > 1; };
  const TSavedAddressing& saved = Shared.SavedAddressing;
  return {loaded(w.cbGroup) ? saved.GroupIndex : Stored.Group,
          loaded(w.cbFor) ? saved.ForIndex : Stored.For,
          loaded(w.cbCallSign) ? w.cbCallSign->currentIndex() : Stored.CallSign};
}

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
  CheckProtocolItem();
  // Morse sends only the memo's text: no file can be chosen, from the
  // button or from the menu.
  emit FilesAllowed(row->FramesAndFiles);
  w.LabelProtoName->setText(QString::fromLatin1(row->Name));
  w.LabelProtoName->adjustSize();
}

void AddressingControls::mnuOrmel10Click() {
  if (!ProtocolChangeAllowed) return;
  // The handler pumps events from the stop-wait on: a click or a beacon
  // tick waiting in the queue is held until the new chain exists, and sent
  // then, in the new protocol. Another protocol chosen meanwhile would
  // rebuild the chain under this rebuild, which would then tune the first
  // protocol's carrier and band for the second one's item: the choice waits
  // instead, and the chain is rebuilt once more for the item then checked.
  if (ChainRebuilding) {
    ChoiceHeld = true;
    return;
  }
  ChainRebuilding = true;
  try {
    do {
      ChoiceHeld = false;
      RebuildChain();
    } while (ChoiceHeld && ProtocolChangeAllowed);
  } catch (...) {
    ChainRebuilding = false;
    ChoiceHeld = false;
    Links.DropHeldClick();
    throw;
  }
  ChainRebuilding = false;
  // A choice that the beacon barred meanwhile is not shown as taken.
  if (std::exchange(ChoiceHeld, false)) CheckProtocolItem();
  Links.SendHeldClick();
}

void AddressingControls::CheckProtocolItem() {
  if (const ProtocolRow* row = RowOf(Protocol)) (w.*row->Item)->setChecked(true);
}

void AddressingControls::RebuildChain() {
  if (Links.TxActive()) Links.StopTransmission();
  ReadProtocolMenu();
  // Only when protocol changes were barred during the stop (the beacon
  // switched on then) is the code left outside the table (the test tone's):
  // nothing is retuned then.
  const ProtocolRow* row = RowOf(Protocol);
  if (!row) return;
  const bool receiving = Links.RxButtonDown();
  // The input is closed before the chain goes and opened only after the new
  // one exists, so no input buffer meets a missing chain.
  if (receiving) Links.SwitchWaveIn(false);
  CarrierHz = row->CarrierHz;
  Links.FreeDspChain();
  QCoreApplication::processEvents();
  Links.CreateDspChain();
  if (receiving) Links.SwitchWaveIn(true);
  TxBinLow = row->BinLow;
  TxBinHigh = row->BinHigh;
  Links.ResetReceiver();
}
