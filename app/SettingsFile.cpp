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
#include <system_error>
#include <thread>

#include "app/DateTime.h"
#include "app/FrameDecoder.h"
#include "app/MessageDisplay.h"
#include "app/ModemDisplays.h"
#include "devices/WaveDevices.h"
#include "dsp/FillBlackmanWindow.h"
#include "settings/WaveDeviceItems.h"
#include "shared/ModemConst.h"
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
  // No box can wait in a signal's close: the standard error keeps the
  // reason.
  if (Links.ClosingBySignal()) {
    WriteErrorReport(Text);
    return;
  }
  ShowErrorReport(Text);
}

void SettingsFile::Warn(const std::string& Text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Orme"), FromCp1251(Text), QMessageBox::Ok,
                  &Rooms.Window);
  ShowModal(box, &Rooms.Window);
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
  if (shared.AnswerText != NoAnswerText) Links.ShowAnswerHint(shared.AnswerText);
  Links.SetAutoanswer(Stored.Autoanswer);
  Rooms.SaveLogOnExit.setChecked(!Stored.AutoSaveLog);
}

void SettingsFile::SetStoredProtocol() {
  Links.RestoreProtocol(Stored.Protcol);
  Links.CreateDspChain();
  // With no protocol item checked yet, the menu handler takes the stored
  // code: it checks its item, tunes the carrier and rebuilds the chain.
  Links.mnuOrmel10Click();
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
  Links.SetMessageFolders(inBox, outBox, logFiles);
  Rooms.Messages.Log().KeepIn(logFiles / (NowText() + ".txt"));
}

void SettingsFile::ReadWaterfallPanel() {
  const int ruler = Rooms.Displays.RulerWidth();
  const int width = Stored.SpectrWidth < ruler ? ruler + 4 : Stored.SpectrWidth;
  Links.ShowWaterfallPanel(width, Stored.Waterfall);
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
  Links.ResetAddressLists();
  ReadWaterfallSpan();
  ApplyPTTChoice();
  ReadDialogKeys();
  ReadAddressingOptions();
  ListInputDevices();
  ListOutputDevices();
  Links.RebuildCaption();
  Links.tbMainChange();
  ReadPaneHeight();
  ReadTexts();
  Links.ContactListFormShow();
  // "AllCall" goes to its button after the list's first load, which then
  // shows the stored group and addressee for All Call's handler to keep;
  // a load while All Call is down holds them back.
  Links.SetAllCall(Stored.AllCall);
  Links.BtnAllCallClick();
  if (Links.RxButtonDown()) Links.BtnRXClick();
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
}

// The PTT port is chosen again on the settings dialog's side; the
// transmitter is released there in any case.
void SettingsFile::ApplyPTTChoice() {
  const std::string lost =
      Links.ApplyPTTChoice(Rooms.Shared.IniFile, Stored.PTTControl, Stored.BaudRate);
  Links.ReleasePTT();
  if (!lost.empty()) Warn(lost + " PTT is OFF: choose the port again in Settings.");
}

void SettingsFile::ReadDialogKeys() {
  Rooms.Displays.SetSharpened(Stored.Sharpen);
  Links.ShowStoredOptions();
}

void SettingsFile::ReadAddressingOptions() {
  TSharedState& shared = Rooms.Shared;
  TSavedAddressing& saved = shared.SavedAddressing;
  saved.SimulationStability = static_cast<std::uint8_t>(Stored.SimulationStability & 0xFF);
  saved.DisableAllCall = static_cast<std::uint8_t>(Stored.DisableAllCall & 0xFF);
  shared.Options.SimulationStability = saved.SimulationStability;
  shared.Options.DisableAllCall = saved.DisableAllCall;
  Links.ShowStoredSystemOptions();
  Links.ShowAws(shared.Options.AWS);
}

void SettingsFile::ListInputDevices() {
  Links.EnableRx(false);
  const std::vector<TWaveDeviceInfo> devices = ListWaveDevices(TWaveDirection::Input);
  Links.ChooseInputDevice(IndexInList(Stored.WInDevice, static_cast<int>(devices.size())));
  std::vector<std::string> items;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    items.push_back(WaveDeviceItem(static_cast<int>(i), devices[i]));
    if (devices[i].Supported) Links.EnableRx(true);
  }
  const std::string chosen = Links.FillDeviceList(false, items, Links.InputDevice());
  Links.ShowDeviceName(false, " In" + WaveDeviceNamePart(chosen));
}

void SettingsFile::ListOutputDevices() {
  const bool beacon = Links.BeaconOn();
  Links.EnableTx(false);
  const std::vector<TWaveDeviceInfo> devices = ListWaveDevices(TWaveDirection::Output);
  Links.ChooseOutputDevice(IndexInList(Stored.WOutDevice, static_cast<int>(devices.size())));
  std::vector<std::string> items;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    items.push_back(WaveDeviceItem(static_cast<int>(i), devices[i]));
    if (devices[i].Supported && !beacon) Links.EnableTx(true);
  }
  const std::string chosen = Links.FillDeviceList(true, items, Links.OutputDevice());
  Links.CbWaveOutDeviceChange();
  Links.ShowDeviceName(true, " Out" + WaveDeviceNamePart(chosen));
}

void SettingsFile::ReadPaneHeight() {
  const int highest = ScreenSize().height() - 30;
  if (Rooms.Window.height() > highest) Rooms.Window.resize(Rooms.Window.width(), highest);
  Links.PlaceTransmitPane(Stored.SMSHeight);
  Rooms.Messages.KeepRxTextAttributes();
}

void SettingsFile::ReadTexts() {
  TSharedState& shared = Rooms.Shared;
  // Each edit's change handler sets its button's hint, or the answer text.
  Links.ShowStoredPresets();
  Links.ShowStoredAnswers();
  // The answer's number is a byte: of the file's value its lowest 8 bits
  // choose the answer.
  shared.AnswerIndex = Stored.AtnNum & 0xFF;
  Links.SetRxButton(Stored.RX);
  Links.SelectAnswer();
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
  if (!Links.CloseContactList(asking)) {
    CanClose = false;
    return;
  }
  if (Links.BeaconOn()) Links.PressBeacon(false);
  if (!SaveLogAtClose() && asking) {
    CanClose = false;
    ResumeAfterClose(before);
    return;
  }
  LogSavedAtClose = true;
  TIniFile& ini = Rooms.Shared.IniFile;
  WriteAutoanswer(ini, Links.AutoanswerOn());
  Links.SetAutoanswer(false);
  // A decode that the close interrupts (its signals, its answer's pause)
  // runs on after the window has gone: the answer it waits to send goes
  // with the button. So does a click that a protocol change the close
  // interrupts holds.
  Rooms.Decoder.DropAnswer();
  Links.DropHeldClick();

  if (Links.RxActive()) Links.SwitchWaveIn(false);
  if (Links.TxActive()) Links.StopTransmission();
  // A signal's close writes the settings even when the log could not be
  // saved: the devices stopped is all they need.
  CanClose = !Links.TxActive() && !Links.RxActive() && (Rooms.Messages.Log().LogSaved || !asking);
  if (CanClose) {
    WriteModemSettings(ini, CurrentSettings(), !Rooms.Window.isMaximized());
    // The chosen PTT port by name, beside its index.
    const std::string& pttPort = Rooms.Shared.Options.PTTControlName;
    if (!pttPort.empty()) ini.WriteString(OwnSettingsSection, PTTControlNameKey, pttPort);
    QCoreApplication::processEvents();
  }
  Links.ReleasePTT();
  UpdateFileAtClose(CanClose, asking);
  if (CanClose) {
    Links.FreeLptPort();
  } else {
    ResumeAfterClose(before);
  }
}

SettingsFile::TRunningState SettingsFile::RunningState() {
  return {Links.ContactListShown(), Links.BeaconOn(), Links.TestToneOn(), Links.RxActive(),
          Rooms.Shared.Options.SimulationStability == 1};
}

// The operator keeps the window open: what the close stopped or put away
// comes back, the beacon last, since it sends at once.
void SettingsFile::ResumeAfterClose(const TRunningState& Before) {
  TModemSettings& options = Rooms.Shared.Options;
  // The dialog's handler brings back "Disable All Call". Put back also
  // when a signal came while the close asked, since the signal's close,
  // which follows at once, stores it.
  if (Before.SimulationStability && options.SimulationStability != 1) {
    options.SimulationStability = 1;
    Links.ShowSimulationStability();
  }
  // Nothing starts again for that close.
  if (Links.ClosingBySignal()) return;
  // Writing the settings took the checked protocol item for the one in
  // force; the test tone, still down, is in force again.
  if (Before.TestTone && Links.TestToneOn() && Links.Protocol() != ProtocolTestTone)
    Links.BtnTestToneClick();
  if (Before.Receiving && Links.RxButtonDown() && !Links.RxActive()) Links.SwitchWaveIn(true);
  if (Before.ContactList) Links.ShowContactList();
  if (Before.Beacon && !Links.BeaconOn()) Links.PressBeacon(true);
}

// False when the log was to be saved and could not be: the window stays
// open with everything running, and the next attempt tries again.
bool SettingsFile::SaveLogAtClose() {
  MessageLog& log = Rooms.Messages.Log();
  if (!Rooms.SaveLogOnExit.isChecked()) {
    log.Forgo();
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
  TSharedState& shared = Rooms.Shared;
  TModemSettings& now = shared.Options;
  const QMainWindow& window = Rooms.Window;
  now.Left = window.x();
  now.Top = window.y();
  now.Width = window.width();
  now.Height = window.height();
  now.SMSHeight = Links.TransmitPaneHeight();
  // The test tone's code is never stored: the checked protocol item is.
  Links.ReadProtocolMenu();
  now.Group = Stored.Group;
  now.For = Stored.For;
  now.CallSign = Stored.CallSign;
  Links.IndicesToStore(now.Group, now.For, now.CallSign);
  now.WInDevice = Links.InputDevice();
  now.WOutDevice = Links.OutputDevice();
  now.AutoSaveLog = !Rooms.SaveLogOnExit.isChecked();
  now.WtfRange = Rooms.Displays.WtfRange;
  now.Protcol = Links.Protocol();
  now.Waterfall = Links.WaterfallChosen();
  now.SpectrWidth = Links.WaterfallWidth();
  now.Volume = Links.Volume();
  now.AllCall = Links.AllCallDown();
  now.Sharpen = Rooms.Displays.Sharpened();
  now.RX = Links.RxButtonDown();
  // With All Call up, the stored state is the live one; turning it off
  // lets the dialog's handler keep "Disable All Call" in SavedAddressing.
  // With All Call down, the state saved when it went down stays.
  if (!Links.AllCallDown()) {
    shared.SavedAddressing.SimulationStability = now.SimulationStability == 1 ? 1 : 0;
    if (now.SimulationStability == 1) {
      now.SimulationStability = 0;
      Links.ShowSimulationStability();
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
  Links.CloseInputs();
  Links.CloseMixer();
  Links.FreeDspChain();
  // A message that a decode interrupted by the close logged after the
  // close had saved the log is saved with it now.
  MessageLog& log = Rooms.Messages.Log();
  if (LogSavedAtClose && Rooms.SaveLogOnExit.isChecked() && !log.LogSaved)
    Guarded([&log] { log.SaveToFile(log.LogFileName); });
}
