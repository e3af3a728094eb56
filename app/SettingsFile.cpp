#include "app/SettingsFile.h"

#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <thread>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/DateTime.h"
#include "app/FrameDecoder.h"
#include "app/MessageDisplay.h"
#include "app/MessageEditing.h"
#include "app/ModemDialogs.h"
#include "app/ModemDisplays.h"
#include "app/Transmitter.h"
#include "app/WindowLayout.h"
#include "devices/TWaveIn.h"
#include "devices/WaveDevices.h"
#include "dsp/FillBlackmanWindow.h"
#include "settings/TAtnSetupForm.h"
#include "settings/TCntListForm.h"
#include "settings/TPresetForm.h"
#include "settings/TPttKeyer.h"
#include "settings/TSettingsForm.h"
#include "settings/WaveDeviceItems.h"
#include "shared/SharedState.h"
#include "widgets/Cp1251.h"
#include "widgets/HandlerGuard.h"

namespace {

namespace fs = std::filesystem;

QSize ScreenSize() { return QGuiApplication::primaryScreen()->size(); }

}  // namespace

SettingsFile::SettingsFile(const TSettingsFileRooms& rooms) : Rooms(rooms) {}

SettingsFile::~SettingsFile() = default;

void SettingsFile::Report(const std::string& Text) {
  if (Links.ClosingBySignal()) {
    // No box can wait now: the standard error keeps the reason.
    std::fprintf(stderr, "Orme: %s\n", Text.c_str());
    return;
  }
  ShowErrorReport(Text);
}

void SettingsFile::Warn(const std::string& Text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Orme"), FromCp1251(Text), QMessageBox::Ok,
                  &Rooms.Window);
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
  TSharedState& shared = Rooms.Shared;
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
  TSharedState& shared = Rooms.Shared;
  AddressingControls& addressing = Rooms.Addressing;
  shared.AnswerText = Stored.AnswStr;
  if (shared.AnswerText != NoAnswerText) addressing.ShowAnswerHint(shared.AnswerText);
  shared.BeaconDelaySeconds = Stored.BeaconDelay;
  addressing.SetAutoanswer(Stored.Autoanswer);
  shared.DefaultPasswordInUse = Stored.DefWord;
  Rooms.SaveLogOnExit.setChecked(!Stored.AutoSaveLog);
}

void SettingsFile::SetStoredProtocol() {
  AddressingControls& addressing = Rooms.Addressing;
  addressing.Protocol = static_cast<std::uint8_t>(Stored.Protcol);
  addressing.CarrierHz = addressing.Protocol == ProtocolV20 ? 1800 : 2400;
  Rooms.Engine.CreateDspChain();
  // With no protocol item checked yet, the menu handler takes the stored
  // code: it checks its item, tunes the carrier and rebuilds the chain.
  addressing.mnuOrmel10Click();
  Rooms.Decoder.ResetReceiver();
}

void SettingsFile::MakeMessageFolders() {
  const fs::path& start = Rooms.Shared.StartDir;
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
  Rooms.Editing.SetMessageFolders(inBox, outBox, logFiles);
  Rooms.Messages.Log().LogFileName = logFiles / (NowText() + ".txt");
}

void SettingsFile::ReadWaterfallPanel() {
  const int ruler = Rooms.Displays.RulerWidth();
  const int width = Stored.SpectrWidth < ruler ? ruler + 4 : Stored.SpectrWidth;
  Rooms.Layout.ShowWaterfallPanel(width, Stored.Waterfall);
}

void SettingsFile::ReadBounds() {
  QMainWindow& window = Rooms.Window;
  window.move(Stored.Left, Stored.Top);
  window.resize(Stored.Width, Stored.Height);
  // A window that would lie off the screen (another screen's bounds, a
  // damaged file) comes to the middle.
  const QSize screen = ScreenSize();
  if (Stored.Top > screen.height() - window.height() / 2 || Stored.Top < 0 ||
      Stored.Left > screen.width() - window.width() || Stored.Left < -250) {
    window.move((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
  }
}

// -------------------------------------------------------------- first show

void SettingsFile::FormShow() {
  const ModemDialogs& dialogs = Rooms.Dialogs;
  dialogs.CntListForm->ResetAddressLists();
  ReadWaterfallSpan();
  ApplyPTTChoice();
  ReadDialogKeys();
  ReadAddressingOptions();
  ListInputDevices();
  ListOutputDevices();
  Links.RebuildCaption();
  Rooms.Editing.tbMainChange();
  ReadPaneHeight();
  ReadTexts();
  dialogs.CntListForm->FormShow();
  // "AllCall" goes to its button after the list's first load, which then
  // shows the stored group and addressee for All Call's handler to keep;
  // a load while All Call is down holds them back.
  Rooms.Addressing.SetAllCall(Stored.AllCall);
  Rooms.Addressing.BtnAllCallClick();
  if (Rooms.Engine.RxButtonDown()) Rooms.Engine.BtnRXClick();
}

void SettingsFile::ReadWaterfallSpan() {
  ModemDisplays& displays = Rooms.Displays;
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
  Rooms.Shared.WaterfallGain = Stored.RXPerception;
}

// The PTT port is chosen again on the settings dialog's side; the
// transmitter is released there in any case.
void SettingsFile::ApplyPTTChoice() {
  const std::string lost = Rooms.Dialogs.SettingsForm->ApplyPTTChoice(
      Rooms.Shared.IniFile, Stored.PTTControl, Stored.BaudRate);
  Rooms.Transmit.SetPTT(false);
  if (!lost.empty()) Warn(lost + " PTT is OFF: choose the port again in Settings.");
}

void SettingsFile::ReadDialogKeys() {
  Rooms.Displays.SetSharpened(Stored.Sharpen);
  Rooms.Dialogs.SettingsForm->ShowStoredOptions();
}

void SettingsFile::ReadAddressingOptions() {
  TSharedState& shared = Rooms.Shared;
  TSavedAddressing& saved = shared.SavedAddressing;
  saved.SimulationStability = static_cast<std::uint8_t>(Stored.SimulationStability & 0xFF);
  saved.DisableAllCall = static_cast<std::uint8_t>(Stored.DisableAllCall & 0xFF);
  shared.Options.SimulationStability = saved.SimulationStability;
  shared.Options.DisableAllCall = saved.DisableAllCall;
  Rooms.Dialogs.SettingsForm->ShowStoredSystemOptions();
  Rooms.Editing.ShowAws(shared.Options.AWS);
}

void SettingsFile::ListInputDevices() {
  AudioEngine& engine = Rooms.Engine;
  engine.EnableRx(false);
  const std::vector<TWaveDeviceInfo> devices = ListWaveDevices(TWaveDirection::Input);
  engine.WaveInDevice = IndexInList(Stored.WInDevice, static_cast<int>(devices.size()));
  std::vector<std::string> items;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    items.push_back(WaveDeviceItem(static_cast<int>(i), devices[i]));
    if (devices[i].Supported) engine.EnableRx(true);
  }
  const std::string chosen =
      Rooms.Dialogs.SettingsForm->FillDeviceList(false, items, engine.WaveInDevice);
  engine.ShowDeviceName(false, " In" + WaveDeviceNamePart(chosen));
}

void SettingsFile::ListOutputDevices() {
  Transmitter& transmitter = Rooms.Transmit;
  const bool beacon = transmitter.BeaconOn();
  TSettingsForm& s = *Rooms.Dialogs.SettingsForm;
  transmitter.EnableTx(false);
  const std::vector<TWaveDeviceInfo> devices = ListWaveDevices(TWaveDirection::Output);
  AudioEngine& engine = Rooms.Engine;
  engine.WaveOutDevice = IndexInList(Stored.WOutDevice, static_cast<int>(devices.size()));
  std::vector<std::string> items;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    items.push_back(WaveDeviceItem(static_cast<int>(i), devices[i]));
    if (devices[i].Supported && !beacon) transmitter.EnableTx(true);
  }
  const std::string chosen = s.FillDeviceList(true, items, engine.WaveOutDevice);
  s.CbWaveOutDeviceChange();
  engine.ShowDeviceName(true, " Out" + WaveDeviceNamePart(chosen));
}

void SettingsFile::ReadPaneHeight() {
  const int highest = ScreenSize().height() - 30;
  if (Rooms.Window.height() > highest) Rooms.Window.resize(Rooms.Window.width(), highest);
  Rooms.Layout.PlaceTransmitPane(Stored.SMSHeight);
  Rooms.Messages.KeepRxTextAttributes();
}

void SettingsFile::ReadTexts() {
  const ModemDialogs& dialogs = Rooms.Dialogs;
  TSharedState& shared = Rooms.Shared;
  // Each edit's change handler sets its button's hint, or the answer text.
  dialogs.PresetForm->ShowStoredTexts();
  dialogs.AtnSetupForm->ShowStoredTexts();
  shared.AnswerIndex = static_cast<std::uint8_t>(Stored.AtnNum & 0xFF);
  Rooms.Engine.SetRxButton(Stored.RX);
  dialogs.AtnSetupForm->SelectAnswer();
}

// ------------------------------------------------------------------ close

void SettingsFile::FormCloseQuery(bool& CanClose) {
  // A close that a signal started asks nothing: no one may be there.
  const bool asking = !Links.ClosingBySignal();
  // The decode runs further down this very call stack, so it cannot finish
  // meanwhile: the pause only gives the audio side its time.
  if (Rooms.Decoder.RxDecoding) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  const TRunningState before = RunningState();
  // The contact list's window closes as its own close would close it, so
  // that its edits are kept; a new list without a password keeps the
  // program open for the operator to give one.
  if (!Rooms.Dialogs.CntListForm->CloseWithMainWindow(asking)) {
    CanClose = false;
    return;
  }
  if (Rooms.Transmit.BeaconOn()) Rooms.Transmit.PressBeacon(false);
  if (!SaveLogAtClose() && asking) {
    CanClose = false;
    ResumeAfterClose(before);
    return;
  }
  LogSavedAtClose = true;
  TIniFile& ini = Rooms.Shared.IniFile;
  WriteAutoanswer(ini, Rooms.Addressing.AutoanswerOn());
  Rooms.Addressing.SetAutoanswer(false);
  // A decode that the close interrupts (its signals, its answer's pause)
  // runs on after the window has gone: the answer it waits to send goes
  // with the button.
  Rooms.Decoder.DropAnswer();

  AudioEngine& engine = Rooms.Engine;
  if (engine.RxActive) engine.SwitchWaveIn(false);
  if (engine.TxActive) engine.StopTransmission();
  // A signal's close writes the settings even when the log could not be
  // saved: the devices stopped is all they need.
  CanClose = !engine.TxActive && !engine.RxActive && (Rooms.Messages.Log().LogSaved || !asking);
  if (CanClose) {
    WriteModemSettings(ini, CurrentSettings(), !Rooms.Window.isMaximized());
    // The chosen PTT port by name, beside its index.
    const std::string& pttPort = Rooms.Shared.Options.PTTControlName;
    if (!pttPort.empty()) ini.WriteString(OwnSettingsSection, PTTControlNameKey, pttPort);
    QCoreApplication::processEvents();
  }
  Rooms.Transmit.SetPTT(false);
  UpdateFileAtClose(CanClose, asking);
  if (CanClose) {
    Rooms.Keyer.FreeLptPort();
  } else {
    ResumeAfterClose(before);
  }
}

SettingsFile::TRunningState SettingsFile::RunningState() {
  return {Rooms.Dialogs.CntListForm->isVisible(), Rooms.Transmit.BeaconOn(),
          Rooms.Transmit.TestToneOn(), Rooms.Engine.RxActive,
          Rooms.Shared.Options.SimulationStability == 1};
}

// The operator keeps the window open: what the close stopped or put away
// comes back, the beacon last, since it sends at once.
void SettingsFile::ResumeAfterClose(const TRunningState& Before) {
  // A signal came while the close asked: its own close follows at once.
  if (Links.ClosingBySignal()) return;
  TModemSettings& options = Rooms.Shared.Options;
  // The dialog's handler brings back "Disable All Call".
  if (Before.SimulationStability && options.SimulationStability != 1) {
    options.SimulationStability = 1;
    Rooms.Dialogs.SettingsForm->ShowSimulationStability();
  }
  // Writing the settings took the checked protocol item for the one in
  // force; the test tone, still down, is in force again.
  Transmitter& transmitter = Rooms.Transmit;
  if (Before.TestTone && transmitter.TestToneOn() && Rooms.Addressing.Protocol != ProtocolTestTone)
    transmitter.BtnTestToneClick();
  AudioEngine& engine = Rooms.Engine;
  if (Before.Receiving && engine.RxButtonDown() && !engine.RxActive) engine.SwitchWaveIn(true);
  if (Before.ContactList) Rooms.Dialogs.CntListForm->show();
  if (Before.Beacon && !transmitter.BeaconOn()) transmitter.PressBeacon(true);
}

// False when the log was to be saved and could not be: the window stays
// open with everything running, and the next attempt tries again.
bool SettingsFile::SaveLogAtClose() {
  MessageLog& log = Rooms.Messages.Log();
  if (!Rooms.SaveLogOnExit.isChecked()) {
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
  const ModemDialogs& dialogs = Rooms.Dialogs;
  TSharedState& shared = Rooms.Shared;
  TModemSettings& now = shared.Options;
  const QMainWindow& window = Rooms.Window;
  now.Left = window.x();
  now.Top = window.y();
  now.Width = window.width();
  now.Height = window.height();
  now.SMSHeight = Rooms.Layout.TransmitPaneHeight();
  // The test tone's code is never stored: the checked protocol item is.
  Rooms.Addressing.ReadProtocolMenu();
  const AddressingControls::TAddressIndices indices =
      Rooms.Addressing.IndicesToStore({Stored.Group, Stored.For, Stored.CallSign});
  now.Group = indices.Group;
  now.For = indices.For;
  now.CallSign = indices.CallSign;
  now.WInDevice = Rooms.Engine.WaveInDevice;
  now.WOutDevice = Rooms.Engine.WaveOutDevice;
  now.AutoSaveLog = !Rooms.SaveLogOnExit.isChecked();
  now.WtfRange = Rooms.Displays.WtfRange;
  now.AnswStr = shared.AnswerText;
  now.Protcol = Rooms.Addressing.Protocol;
  now.Waterfall = Rooms.Layout.WaterfallChosen();
  now.RXPerception = shared.WaterfallGain;
  now.SpectrWidth = Rooms.Layout.WaterfallWidth();
  now.Volume = Rooms.Editing.Volume();
  now.AtnNum = shared.AnswerIndex;
  now.AllCall = Rooms.Addressing.AllCallDown();
  now.BeaconDelay = shared.BeaconDelaySeconds;
  now.Sharpen = Rooms.Displays.Sharpened();
  now.DefWord = shared.DefaultPasswordInUse;
  now.RX = Rooms.Engine.RxButtonDown();
  // With All Call up, the stored state is the live one; turning it off
  // lets the dialog's handler keep "Disable All Call" in SavedAddressing.
  // With All Call down, the state saved when it went down stays.
  if (!Rooms.Addressing.AllCallDown()) {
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
    Rooms.Shared.IniFile.UpdateFile();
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
        QMessageBox::Yes | QMessageBox::No, &Rooms.Window);
    box.setDefaultButton(QMessageBox::No);
    CanClose = box.exec() == QMessageBox::Yes;
  }
}

// ------------------------------------------------------------ destruction

void SettingsFile::FormDestroy() {
  AudioEngine& engine = Rooms.Engine;
  for (TWaveIn* input : {engine.WaveIn.get(), engine.WaveIn2.get()}) {
    if (!input->IsOpen()) continue;
    input->Reset();
    input->Close();
  }
  Rooms.Editing.CloseMixer();
  engine.FreeDspChain();
  // A message that a decode interrupted by the close logged after the
  // close had saved the log is saved with it now.
  MessageLog& log = Rooms.Messages.Log();
  if (LogSavedAtClose && Rooms.SaveLogOnExit.isChecked() && !log.LogSaved)
    Guarded([&log] { log.SaveToFile(log.LogFileName); });
}
