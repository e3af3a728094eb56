#include "app/SettingsFile.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/DateTime.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/MessageEditing.h"
#include "app/ModemDisplays.h"
#include "app/TMainModemForm.h"
#include "app/Transmitter.h"
#include "app/WindowLayout.h"
#include "devices/TMixerControl.h"
#include "devices/TWaveIn.h"
#include "devices/WaveDevices.h"
#include "dsp/FillBlackmanWindow.h"
#include "settings/TAtnSetupForm.h"
#include "settings/TCntListForm.h"
#include "settings/TPresetForm.h"
#include "settings/TPttKeyer.h"
#include "settings/TSettingsForm.h"
#include "settings/WaveDeviceItems.h"
#include "widgets/Cp1251.h"
#include "widgets/HandlerGuard.h"
#include "widgets/TPaintBox.h"
#include "widgets/TPanel.h"
#include "widgets/TSplitter.h"

namespace {

namespace fs = std::filesystem;

constexpr int PaneMinimum = 30;  // pixels, the height either message pane keeps

QSize ScreenSize() { return QGuiApplication::primaryScreen()->size(); }

QString PathText(const fs::path& path) { return QString::fromStdString(path.string()); }

// The selector's stored item is kept while the selector holds only its
// first item: the contact list was not loaded (no password given yet), so
// the choice of the last exit is still the operator's.
std::int32_t AddressIndexToStore(const QComboBox* selector, std::int32_t current,
                                 std::int32_t stored) {
  return selector->count() > 1 ? current : stored;
}

}  // namespace

SettingsFile::SettingsFile(TMainModemForm& form) : Form(form) {}

SettingsFile::~SettingsFile() = default;

void SettingsFile::Report(const std::string& Text) {
  if (Form.ClosingBySignal()) {
    // No box can wait now: the standard error keeps the reason.
    std::fprintf(stderr, "Orme: %s\n", Text.c_str());
    return;
  }
  ShowErrorReport(Text);
}

void SettingsFile::Warn(const std::string& Text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Orme"), FromCp1251(Text), QMessageBox::Ok,
                  &Form);
  box.exec();
}

// ---------------------------------------------------------------- creation

void SettingsFile::FormCreate() {
  OpenSettingsFile();
  ReadCreationKeys();
  SetStoredProtocol();
  MakeMessageFolders();
  FillBlackmanWindow(4096);
  ReadWaterfallPanel();
  ReadBounds();
}

void SettingsFile::OpenSettingsFile() {
  TSharedState& shared = Form.Shared();
  if (shared.StartDir.empty()) shared.StartDir = fs::current_path();
  shared.IniFile.Open(shared.StartDir / SettingsFileName);
  if (!shared.IniFile.LoadError().empty()) {
    ShowErrorReport(shared.IniFile.LoadError() +
                    ". The program starts with the default settings and leaves the file as it is");
  }
  Stored = ReadModemSettings(shared.IniFile);
  shared.Options = Stored;
}

void SettingsFile::ReadCreationKeys() {
  TSharedState& shared = Form.Shared();
  QPushButton* autoanswer = Form.Controls().Addressing.BtnAutoanswer;
  shared.AnswerText = Stored.AnswStr;
  if (shared.AnswerText != NoAnswerText) autoanswer->setToolTip(FromCp1251(shared.AnswerText));
  shared.BeaconDelaySeconds = Stored.BeaconDelay;
  autoanswer->setChecked(Stored.Autoanswer);
  shared.DefaultPasswordInUse = Stored.DefWord;
  Form.Controls().Messages.mnuAutoSaveLog->setChecked(!Stored.AutoSaveLog);
}

void SettingsFile::SetStoredProtocol() {
  AddressingControls& addressing = Form.Addressing();
  addressing.Protocol = static_cast<std::uint8_t>(Stored.Protcol);
  addressing.CarrierHz = addressing.Protocol == ProtocolV20 ? 1800 : 2400;
  Form.Engine().CreateDspChain();
  // With no protocol item checked yet, the menu handler takes the stored
  // code: it checks its item, tunes the carrier and rebuilds the chain.
  addressing.mnuOrmel10Click();
  Form.Decoder().ResetReceiver();
}

void SettingsFile::MakeMessageFolders() {
  const fs::path& start = Form.Shared().StartDir;
  const fs::path inBox = start / "InBox";
  const fs::path outBox = start / "OutBox";
  const fs::path logFiles = start / "LogFiles";
  // They hold the deciphered traffic: only their owner may enter them.
  for (const fs::path& folder : {inBox, outBox, logFiles}) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      ShowErrorReport("Cannot make the folder \"" + folder.string() +
                      "\": " + std::generic_category().message(errno));
  }
  InBoxFolder = inBox;
  EditingWidgets& e = Form.Controls().Editing;
  e.SaveDialog->setDirectory(PathText(inBox));
  e.OpenDialog->setDirectory(PathText(outBox));
  e.SaveLogDialog->setDirectory(PathText(logFiles));
  Form.Messages().Log().LogFileName = logFiles / (NowText() + ".txt");
}

void SettingsFile::ReadWaterfallPanel() {
  LayoutWidgets& l = Form.Controls().Layout;
  const int ruler = Form.Controls().Displays.RulerPaintBox->width();
  const int width = Stored.SpectrWidth < ruler ? ruler + 4 : Stored.SpectrWidth;
  l.PanelSpectr->resize(width, l.PanelSpectr->height());
  l.mnuWaterfall->setChecked(Stored.Waterfall);
  Form.Layout().mnuWaterfallClick();  // shows or hides the panel and its splitter
  l.FormClient->Realign();
}

void SettingsFile::ReadBounds() {
  Form.move(Stored.Left, Stored.Top);
  Form.resize(Stored.Width, Stored.Height);
  // A window that would lie off the screen (another screen's bounds, a
  // damaged file) comes to the middle.
  const QSize screen = ScreenSize();
  if (Stored.Top > screen.height() - Form.height() / 2 || Stored.Top < 0 ||
      Stored.Left > screen.width() - Form.width() || Stored.Left < -250) {
    Form.move((screen.width() - Form.width()) / 2, (screen.height() - Form.height()) / 2);
  }
}

// -------------------------------------------------------------- first show

void SettingsFile::FormShow() {
  const ModemDialogs& dialogs = Form.Dialogs();
  dialogs.CntListForm->ResetAddressLists();
  ReadWaterfallSpan();
  ApplyPTTChoice();
  ReadDialogKeys();
  ReadAddressingOptions();
  ListInputDevices();
  ListOutputDevices();
  Form.RebuildCaption();
  Form.Editing().tbMainChange();
  ReadPaneHeight();
  ReadTexts();
  dialogs.CntListForm->FormShow();
  // "AllCall" goes to its button after the list's first load, which then
  // shows the stored group and addressee for All Call's handler to keep;
  // a load while All Call is down holds them back.
  Form.Controls().Addressing.BtnAllCall->setChecked(Stored.AllCall);
  Form.Addressing().BtnAllCallClick();
  if (Form.Controls().Audio.BtnRX->isChecked()) Form.Engine().BtnRXClick();
}

void SettingsFile::ReadWaterfallSpan() {
  ModemDisplays& displays = Form.Displays();
  switch (Stored.WtfRange) {
    case 0:
      displays.N04800HzClick();
      break;
    case 1:
      displays.N012000HzClick();
      break;
    default:
      displays.N024000HzClick();
      break;
  }
  Form.Shared().WaterfallGain = Stored.RXPerception;
}

// The PTT port is chosen again on the settings dialog's side; the
// transmitter is released there in any case.
void SettingsFile::ApplyPTTChoice() {
  const std::string lost = Form.Dialogs().SettingsForm->ApplyPTTChoice(
      Form.Shared().IniFile, Stored.PTTControl, Stored.BaudRate);
  Form.Transmit().SetPTT(false);
  if (!lost.empty()) Warn(lost + " PTT is OFF: choose the port again in Settings.");
}

void SettingsFile::ReadDialogKeys() {
  Form.Controls().Displays.pmnuSharpen->setChecked(Stored.Sharpen);
  Form.Dialogs().SettingsForm->ShowStoredOptions();
}

void SettingsFile::ReadAddressingOptions() {
  TSharedState& shared = Form.Shared();
  TSavedAddressing& saved = shared.SavedAddressing;
  saved.SimulationStability = static_cast<std::uint8_t>(Stored.SimulationStability & 0xFF);
  saved.DisableAllCall = static_cast<std::uint8_t>(Stored.DisableAllCall & 0xFF);
  shared.Options.SimulationStability = saved.SimulationStability;
  shared.Options.DisableAllCall = saved.DisableAllCall;
  Form.Dialogs().SettingsForm->ShowStoredSystemOptions();
  Form.Controls().Editing.ImageAWS->setVisible(shared.Options.AWS);
}

void SettingsFile::ListInputDevices() {
  QPushButton* rx = Form.Controls().Audio.BtnRX;
  rx->setEnabled(false);
  const std::vector<TWaveDeviceInfo> devices = ListWaveDevices(TWaveDirection::Input);
  AudioEngine& engine = Form.Engine();
  engine.WaveInDevice = IndexInList(Stored.WInDevice, static_cast<int>(devices.size()));
  std::vector<std::string> items;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    items.push_back(WaveDeviceItem(static_cast<int>(i), devices[i]));
    if (devices[i].Supported) rx->setEnabled(true);
  }
  const std::string chosen =
      Form.Dialogs().SettingsForm->FillDeviceList(false, items, engine.WaveInDevice);
  Form.Controls().Audio.StatusPanels[0]->setText(FromCp1251(" In" + WaveDeviceNamePart(chosen)));
}

void SettingsFile::ListOutputDevices() {
  QPushButton* tx = Form.Controls().Transmit.BtnTX;
  const bool beacon = Form.Controls().Transmit.BtnBeacon->isChecked();
  TSettingsForm& s = *Form.Dialogs().SettingsForm;
  tx->setEnabled(false);
  const std::vector<TWaveDeviceInfo> devices = ListWaveDevices(TWaveDirection::Output);
  AudioEngine& engine = Form.Engine();
  engine.WaveOutDevice = IndexInList(Stored.WOutDevice, static_cast<int>(devices.size()));
  std::vector<std::string> items;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    items.push_back(WaveDeviceItem(static_cast<int>(i), devices[i]));
    if (devices[i].Supported && !beacon) tx->setEnabled(true);
  }
  const std::string chosen = s.FillDeviceList(true, items, engine.WaveOutDevice);
  s.CbWaveOutDeviceChange();
  Form.Controls().Audio.StatusPanels[1]->setText(FromCp1251(" Out" + WaveDeviceNamePart(chosen)));
}

void SettingsFile::ReadPaneHeight() {
  const int highest = ScreenSize().height() - 30;
  if (Form.height() > highest) Form.resize(Form.width(), highest);
  LayoutWidgets& l = Form.Controls().Layout;
  QPlainTextEdit* memo = Form.Controls().Editing.MemoSMS;
  memo->setFocus();
  // Both panes keep their minimum, whatever the file says.
  const int room = l.MemosPanel->InnerRect().height() - l.Splitter2->height() - PaneMinimum;
  memo->resize(memo->width(),
               std::clamp(Stored.SMSHeight, PaneMinimum, std::max(PaneMinimum, room)));
  l.MemosPanel->Realign();
  Form.Layout().PlaceTxBar();
  Form.Messages().RxTextAttributes = Form.Controls().Messages.MemoSMSFrom->currentCharFormat();
}

void SettingsFile::ReadTexts() {
  const ModemDialogs& dialogs = Form.Dialogs();
  TSharedState& shared = Form.Shared();
  // Each edit's change handler sets its button's hint, or the answer text.
  dialogs.PresetForm->ShowStoredTexts();
  dialogs.AtnSetupForm->ShowStoredTexts();
  shared.AnswerIndex = static_cast<std::uint8_t>(Stored.AtnNum & 0xFF);
  Form.Controls().Audio.BtnRX->setChecked(Stored.RX);
  dialogs.AtnSetupForm->SelectAnswer();
}

// ------------------------------------------------------------------ close

void SettingsFile::FormCloseQuery(bool& CanClose) {
  // A close that a signal started asks nothing: no one may be there.
  const bool asking = !Form.ClosingBySignal();
  // The decode runs further down this very call stack, so it cannot finish
  // meanwhile: the pause only gives the audio side its time.
  if (Form.Decoder().RxDecoding) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  const TRunningState before = RunningState();
  // The contact list's window closes as its own close would close it, so
  // that its edits are kept; a new list without a password keeps the
  // program open for the operator to give one.
  if (!Form.Dialogs().CntListForm->CloseWithMainWindow(asking)) {
    CanClose = false;
    return;
  }
  QPushButton* beacon = Form.Controls().Transmit.BtnBeacon;
  if (beacon->isChecked()) {
    beacon->setChecked(false);
    Form.Transmit().BtnBeaconClick();
  }
  if (!SaveLogAtClose() && asking) {
    CanClose = false;
    ResumeAfterClose(before);
    return;
  }
  LogSavedAtClose = true;
  TIniFile& ini = Form.Shared().IniFile;
  QPushButton* autoanswer = Form.Controls().Addressing.BtnAutoanswer;
  WriteAutoanswer(ini, autoanswer->isChecked());
  autoanswer->setChecked(false);
  // A decode that the close interrupts (its signals, its answer's pause)
  // runs on after the window has gone: the answer it waits to send goes
  // with the button.
  Form.Decoder().AutoAnswerPending = false;

  AudioEngine& engine = Form.Engine();
  if (engine.RxActive) engine.SwitchWaveIn(false);
  if (engine.TxActive) engine.StopTransmission();
  // A signal's close writes the settings even when the log could not be
  // saved: the devices stopped is all they need.
  CanClose = !engine.TxActive && !engine.RxActive && (Form.Messages().Log().LogSaved || !asking);
  if (CanClose) {
    WriteModemSettings(ini, CurrentSettings(), !Form.isMaximized());
    // The chosen PTT port by name, beside its index.
    const std::string& pttPort = Form.Shared().Options.PTTControlName;
    if (!pttPort.empty()) ini.WriteString(OwnSettingsSection, PTTControlNameKey, pttPort);
    QCoreApplication::processEvents();
  }
  Form.Transmit().SetPTT(false);
  UpdateFileAtClose(CanClose, asking);
  if (CanClose) {
    Form.Keyer().FreeLptPort();
  } else {
    ResumeAfterClose(before);
  }
}

SettingsFile::TRunningState SettingsFile::RunningState() {
  const MainFormControls& c = Form.Controls();
  return {Form.Dialogs().CntListForm->isVisible(), c.Transmit.BtnBeacon->isChecked(),
          c.Transmit.BtnTestTone->isChecked(), Form.Engine().RxActive,
          Form.Shared().Options.SimulationStability == 1};
}

// The operator keeps the window open: what the close stopped or put away
// comes back, the beacon last, since it sends at once.
void SettingsFile::ResumeAfterClose(const TRunningState& Before) {
  // A signal came while the close asked: its own close follows at once.
  if (Form.ClosingBySignal()) return;
  TModemSettings& options = Form.Shared().Options;
  // The dialog's handler brings back "Disable All Call".
  if (Before.SimulationStability && options.SimulationStability != 1) {
    options.SimulationStability = 1;
    Form.Dialogs().SettingsForm->ShowSimulationStability();
  }
  // Writing the settings took the checked protocol item for the one in
  // force; the test tone, still down, is in force again.
  const TransmitWidgets& t = Form.Controls().Transmit;
  if (Before.TestTone && t.BtnTestTone->isChecked() &&
      Form.Addressing().Protocol != ProtocolTestTone)
    Form.Transmit().BtnTestToneClick();
  AudioEngine& engine = Form.Engine();
  if (Before.Receiving && Form.Controls().Audio.BtnRX->isChecked() && !engine.RxActive)
    engine.SwitchWaveIn(true);
  if (Before.ContactList) Form.Dialogs().CntListForm->show();
  if (Before.Beacon && !t.BtnBeacon->isChecked()) {
    t.BtnBeacon->setChecked(true);
    Form.Transmit().BtnBeaconClick();
  }
}

// False when the log was to be saved and could not be: the window stays
// open with everything running, and the next attempt tries again.
bool SettingsFile::SaveLogAtClose() {
  MessageLog& log = Form.Messages().Log();
  if (!Form.Controls().Messages.mnuAutoSaveLog->isChecked()) {
    log.LogSaved = true;
    return true;
  }
  if (log.LogSaved) return true;
  try {
    log.SaveToFile(log.LogFileName);
  } catch (const std::exception& e) {
    Report(e.what());
    return false;
  }
  QCoreApplication::processEvents();
  return true;
}

// The options as they are now, with what only the window knows put in:
// its bounds, the pane's height, the address indices and the states of its
// own controls. The file keeps the addressing options saved across All
// Call, not the live ones.
TModemSettings SettingsFile::CurrentSettings() {
  MainFormControls& c = Form.Controls();
  const ModemDialogs& dialogs = Form.Dialogs();
  TSharedState& shared = Form.Shared();
  TModemSettings& now = shared.Options;
  now.Left = Form.x();
  now.Top = Form.y();
  now.Width = Form.width();
  now.Height = Form.height();
  now.SMSHeight = c.Editing.MemoSMS->height();
  // The test tone's code is never stored: the checked protocol item is.
  Form.Addressing().ReadProtocolMenu();
  now.Group =
      AddressIndexToStore(c.Addressing.cbGroup, shared.SavedAddressing.GroupIndex, Stored.Group);
  now.For = AddressIndexToStore(c.Addressing.cbFor, shared.SavedAddressing.ForIndex, Stored.For);
  now.CallSign = AddressIndexToStore(c.Addressing.cbCallSign,
                                     c.Addressing.cbCallSign->currentIndex(), Stored.CallSign);
  now.WInDevice = Form.Engine().WaveInDevice;
  now.WOutDevice = Form.Engine().WaveOutDevice;
  now.AutoSaveLog = !c.Messages.mnuAutoSaveLog->isChecked();
  now.WtfRange = Form.Displays().WtfRange;
  now.AnswStr = shared.AnswerText;
  now.Protcol = Form.Addressing().Protocol;
  now.Waterfall = c.Layout.mnuWaterfall->isChecked();
  now.RXPerception = shared.WaterfallGain;
  now.SpectrWidth = c.Layout.PanelSpectr->width();
  now.Volume = c.Editing.tbMain->value();
  now.AtnNum = shared.AnswerIndex;
  now.AllCall = c.Addressing.BtnAllCall->isChecked();
  now.BeaconDelay = shared.BeaconDelaySeconds;
  now.Sharpen = c.Displays.pmnuSharpen->isChecked();
  now.DefWord = shared.DefaultPasswordInUse;
  now.RX = c.Audio.BtnRX->isChecked();
  // With All Call up, the stored state is the live one; turning it off
  // lets the dialog's handler keep "Disable All Call" in SavedAddressing.
  // With All Call down, the state saved when it went down stays.
  if (!c.Addressing.BtnAllCall->isChecked()) {
    shared.SavedAddressing.SimulationStability = now.SimulationStability == 1 ? 1 : 0;
    if (now.SimulationStability == 1) {
      now.SimulationStability = 0;
      dialogs.SettingsForm->ShowSimulationStability();
    }
  }
  TModemSettings written = now;
  written.SimulationStability = shared.SavedAddressing.SimulationStability;
  written.DisableAllCall = shared.SavedAddressing.DisableAllCall;
  return written;
}

void SettingsFile::UpdateFileAtClose(bool& CanClose, bool Asking) {
  try {
    Form.Shared().IniFile.UpdateFile();
  } catch (const EIniFileError& e) {
    // A signal's close goes on without the settings: the file stays as it
    // was.
    if (!CanClose || !Asking) {
      Report(e.what());
      return;
    }
    QMessageBox box(
        QMessageBox::Warning, QStringLiteral("Orme"),
        QString::fromUtf8(e.what()) + QStringLiteral(".\n\nClose without saving the settings?"),
        QMessageBox::Yes | QMessageBox::No, &Form);
    box.setDefaultButton(QMessageBox::No);
    CanClose = box.exec() == QMessageBox::Yes;
  }
}

// ------------------------------------------------------------ destruction

void SettingsFile::FormDestroy() {
  AudioEngine& engine = Form.Engine();
  for (TWaveIn* input : {engine.WaveIn.get(), engine.WaveIn2.get()}) {
    if (!input->IsOpen()) continue;
    input->Reset();
    input->Close();
  }
  Form.Controls().Editing.Mixer1->Close();
  engine.FreeDspChain();
  // A message that a decode interrupted by the close logged after the
  // close had saved the log is saved with it now.
  MessageLog& log = Form.Messages().Log();
  if (LogSavedAtClose && Form.Controls().Messages.mnuAutoSaveLog->isChecked() && !log.LogSaved)
    Guarded([&log] { log.SaveToFile(log.LogFileName); });
}
