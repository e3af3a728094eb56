#include "settings/TSettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "devices/EnumComPorts.h"
#include "settings/SerialKeying.h"
#include "settings/TClampingSpinBox.h"
#include "settings/TDeviceList.h"
#include "settings/TMainWindowLink.h"
#include "settings/TPttKeyer.h"
#include "settings/WaveDeviceItems.h"
#include "shared/ModemSettings.h"
#include "shared/SharedState.h"
#include "shared/TIniFile.h"
#include "widgets/Cp1251.h"
#include "widgets/HandlerGuard.h"

namespace {

// The question before command strings are sent to a transceiver, in Russian
// and English (Windows-1251).
const char* const StringModeWarning =
    "\xc2\xcd\xc8\xcc\xc0\xcd\xc8\xc5! \xcd\xe5\xe2\xe5\xf0\xed\xe0\xff "
    "\xea\xee\xec\xec\xe0\xed\xe4\xe0 \xec\xee\xe6\xe5\xf2 "
    "\xef\xee\xe2\xf0\xe5\xe4\xe8\xf2\xfc \xe2\xe0\xf8 "
    "\xf2\xf0\xe0\xed\xf1\xe8\xe2\xe5\xf0.\r\n"
    "\xc2\xfb \xf5\xee\xf2\xe8\xf2\xe5 \xef\xf0\xee\xe4\xee\xeb\xe6\xe8\xf2\xfc?\r\n"
    "\r\n"
    "WARNING! Improper command can damage your transceiver.\r\n"
    "Do you want to continue?";

std::string ItemText(const QComboBox* list) { return ToCp1251(list->currentText()); }

QLineEdit* Edit(QWidget* parent, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(maxLength);
  return edit;
}

}  // namespace

TSettingsForm::TSettingsForm(TMainWindowLink& mainWindow, TSharedState& shared, TPttKeyer& keyer,
                             QWidget* parent)
    : QDialog(parent), MainWindow(mainWindow), Shared(shared), Keyer(keyer) {
  setWindowTitle(QStringLiteral("Settings"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);

  Pages = new QTabWidget(this);
  Pages->addTab(BuildSoundPage(), QStringLiteral("Sound Devices"));
  Pages->addTab(BuildPortPage(), QStringLiteral("PTT Control"));
  Pages->addTab(BuildSystemPage(), QStringLiteral("System"));

  SbOk = new QPushButton(QStringLiteral("Ok"), this);
  SbCancel = new QPushButton(QStringLiteral("Cancel"), this);
  SbAllDef = new QPushButton(QStringLiteral("All Default"), this);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(SbOk);
  buttons->addWidget(SbCancel);
  buttons->addStretch();
  buttons->addWidget(SbAllDef);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Pages);
  layout->addLayout(buttons);

  ConnectOptions();
  ConnectHandlers();
  FormCreate();
}

// Connected before the handlers, which may read the options they change.
void TSettingsForm::ConnectOptions() {
  TModemSettings& options = Shared.Options;
  const auto keep = [this](QAbstractButton* box, auto field) {
    connect(box, &QAbstractButton::toggled, this, [field](bool on) { *field = on; });
  };
  keep(cbAWS, &options.AWS);
  keep(CbVector, &options.ShowVector);
  keep(cbVox, &options.VOX);
  keep(CbRTS, &options.CbRTS);
  keep(CbStr, &options.CbStr);
  keep(RbASCII, &options.ASCII);
  keep(RbHex, &options.HEX);
  keep(cbUseTimeSync, &options.UseTimeSync);
  connect(cbSimulationStability, &QCheckBox::toggled, this,
          [&options](bool on) { options.SimulationStability = on ? 1 : 0; });
  connect(cbDisableAllCall, &QCheckBox::toggled, this, &TSettingsForm::KeepDisableAllCall);
  cbDisableAllCall->installEventFilter(this);  // its enabling
  connect(CbBaudRate, &QComboBox::currentIndexChanged, this,
          [&options](int index) { options.BaudRate = index; });
  connect(CbPTTControl, &QComboBox::currentIndexChanged, this,
          [&options](int index) { options.PTTControl = index; });
  const auto keepText = [this](QLineEdit* edit, std::string* field) {
    connect(edit, &QLineEdit::textChanged, this,
            [field](const QString& text) { *field = ToCp1251(text); });
  };
  keepText(edPTTDn, &options.PTTDn);
  keepText(edPTTUp, &options.PTTUp);
  keepText(edPTTTest, &options.PTTTest);
  keepText(EditSyncWord, &options.SyncWord);
}

// "Disable All Call" is in force only while it can be changed: checked but
// disabled it counts as off.
void TSettingsForm::KeepDisableAllCall() {
  Shared.Options.DisableAllCall = cbDisableAllCall->isChecked() && cbDisableAllCall->isEnabled();
}

// Check boxes run their handlers on every change of state, also from the
// program; lists only on the operator's choice.
void TSettingsForm::ConnectHandlers() {
  connect(CbWaveInDevice, &QComboBox::activated, this,
          Guard(this, &TSettingsForm::CbWaveInDeviceChange));
  connect(CbWaveOutDevice, &QComboBox::activated, this,
          Guard(this, &TSettingsForm::CbWaveOutDeviceChange));
  connect(tbRXPerception, &QSlider::valueChanged, this,
          Guard(this, &TSettingsForm::tbRXPerceptionChange));
  connect(cbAWS, &QCheckBox::toggled, this, Guard(this, &TSettingsForm::cbAWSClick));
  connect(CbVector, &QCheckBox::toggled, this, Guard(this, &TSettingsForm::CbVectorClick));
  connect(SeDefSound, &QPushButton::clicked, this, Guard(this, &TSettingsForm::SeDefSoundClick));

  connect(CbPTTControl, &QComboBox::activated, this,
          Guard(this, &TSettingsForm::CbPTTControlChange));
  connect(CbBaudRate, &QComboBox::activated, this, Guard(this, &TSettingsForm::CbBaudRateChange));
  connect(CbRTS, &QCheckBox::toggled, this, Guard(this, &TSettingsForm::CbRTSClick));
  connect(CbStr, &QCheckBox::toggled, this, Guard(this, &TSettingsForm::CbRTSClick));
  sbWriteToCom->installEventFilter(this);
  connect(SbDefPort, &QPushButton::clicked, this, Guard(this, &TSettingsForm::SbDefPortClick));

  connect(cbSimulationStability, &QCheckBox::toggled, this,
          Guard(this, &TSettingsForm::cbSimulationStabilityClick));
  connect(cbDisableAllCall, &QCheckBox::toggled, this,
          Guard(this, &TSettingsForm::cbDisableAllCallClick));
  connect(cbUseTimeSync, &QCheckBox::toggled, this,
          Guard(this, &TSettingsForm::cbUseTimeSyncClick));
  connect(SeBeaconDelay, &QSpinBox::valueChanged, this,
          Guard(this, &TSettingsForm::SeBeaconDelayChange));
  connect(SbDefWtf, &QPushButton::clicked, this, Guard(this, &TSettingsForm::SbDefWtfClick));

  connect(SbOk, &QPushButton::clicked, this, &QWidget::hide);
  connect(SbCancel, &QPushButton::clicked, this, &QWidget::hide);
  connect(SbAllDef, &QPushButton::clicked, this, Guard(this, &TSettingsForm::SbAllDefClick));
}

QWidget* TSettingsForm::BuildSoundPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  CbWaveInDevice = new TDeviceList(page);
  CbWaveOutDevice = new TDeviceList(page);
  form->addRow(QStringLiteral("Wave In Device:"), CbWaveInDevice);
  form->addRow(QStringLiteral("Wave Out Device:"), CbWaveOutDevice);
  tbRXPerception = new QSlider(Qt::Horizontal, page);
  tbRXPerception->setRange(20, 100);
  tbRXPerception->setTickInterval(5);
  tbRXPerception->setTickPosition(QSlider::TicksBelow);
  tbRXPerception->setValue(50);
  LabelvRX = new QLabel(QStringLiteral("50%"), page);
  auto* perception = new QHBoxLayout;
  perception->addWidget(tbRXPerception);
  perception->addWidget(LabelvRX);
  form->addRow(QStringLiteral("Waterfall Perception:"), perception);
  cbAWS = new QCheckBox(QStringLiteral("Audible Warning Signal"), page);
  CbVector = new QCheckBox(QStringLiteral("Always Show Vector"), page);
  CbVector->setChecked(true);
  cbVox = new QCheckBox(QStringLiteral("VOX"), page);
  SeDefSound = new QPushButton(QStringLiteral("Default"), page);
  for (QWidget* w : {static_cast<QWidget*>(cbAWS), static_cast<QWidget*>(CbVector),
                     static_cast<QWidget*>(cbVox), static_cast<QWidget*>(SeDefSound)})
    form->addRow(w);
  return page;
}

QWidget* TSettingsForm::BuildPortPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  CbPTTControl = new TDeviceList(page);
  form->addRow(QStringLiteral("Port:"), CbPTTControl);
  LabelBaudRate = new QLabel(QStringLiteral("Baud Rate:"), page);
  CbBaudRate = new QComboBox(page);
  for (const char* rate :
       {"1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600", "115200"})
    CbBaudRate->addItem(QString::fromLatin1(rate));
  CbBaudRate->setCurrentIndex(3);
  form->addRow(LabelBaudRate, CbBaudRate);
  CbRTS = new QCheckBox(QStringLiteral("RTS"), page);
  CbStr = new QCheckBox(QStringLiteral("String"), page);
  form->addRow(CbRTS);
  form->addRow(CbStr);
  LabelPTTDn = new QLabel(QStringLiteral("PTT Down Str:"), page);
  edPTTDn = Edit(page, 255);
  LabelPTTUp = new QLabel(QStringLiteral("PTT Up Str:"), page);
  edPTTUp = Edit(page, 255);
  LabelPTTTest = new QLabel(QStringLiteral("Test Str:"), page);
  edPTTTest = Edit(page, 255);
  form->addRow(LabelPTTDn, edPTTDn);
  form->addRow(LabelPTTUp, edPTTUp);
  form->addRow(LabelPTTTest, edPTTTest);
  RbASCII = new QRadioButton(QStringLiteral("ASCII"), page);
  RbASCII->setChecked(true);
  RbHex = new QRadioButton(QStringLiteral("HEX"), page);
  auto* commandForm = new QHBoxLayout;
  commandForm->addWidget(RbASCII);
  commandForm->addWidget(RbHex);
  form->addRow(commandForm);
  LabelSend = new QLabel(QStringLiteral("Write to COM:"), page);
  sbWriteToCom = new QPushButton(QStringLiteral("Test Str"), page);
  sbWriteToCom->setEnabled(false);
  form->addRow(LabelSend, sbWriteToCom);
  SbDefPort = new QPushButton(QStringLiteral("Default"), page);
  form->addRow(SbDefPort);
  return page;
}

QWidget* TSettingsForm::BuildSystemPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  cbSimulationStability = new QCheckBox(QStringLiteral("Simulation Stability"), page);
  cbDisableAllCall = new QCheckBox(QStringLiteral("Disable All Call"), page);
  form->addRow(cbSimulationStability);
  form->addRow(cbDisableAllCall);
  LabelSyncWord = new QLabel(QStringLiteral("Sync Word:"), page);
  EditSyncWord = Edit(page, 24);
  form->addRow(LabelSyncWord, EditSyncWord);
  cbUseTimeSync = new QCheckBox(QStringLiteral("Use TimeSync Function"), page);
  form->addRow(cbUseTimeSync);
  SeBeaconDelay = new TClampingSpinBox(1, 3600, 1, page);
  SeBeaconDelay->setValue(15);
  form->addRow(QStringLiteral("Beacon Delay (Sec):"), SeBeaconDelay);
  SbDefWtf = new QPushButton(QStringLiteral("Default"), page);
  form->addRow(SbDefWtf);
  return page;
}

// The port object starts closed on "COM1"; the main window appends "LPT"
// and "OFF" to the port list and sets every control from the settings file.
void TSettingsForm::FormCreate() {
  PlaceAtCreation();
  std::vector<std::string> ports;
  EnumComPorts(ports);
  CbPTTControl->clear();
  for (const std::string& port : ports) CbPTTControl->addItem(FromCp1251(port));
  UpdatePTTControls();
  Keyer.SerialPortStateChanged = [this] { ShowPortState(); };
}

// The dialog is given its place when it is made, in the middle of the
// screen, and that place is the one remembered: the first showing goes
// there as every later one goes where the dialog was last hidden.
void TSettingsForm::PlaceAtCreation() {
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  Position = pos();
}

// The perception and the beacon delay may have changed, or come out of the
// settings file beyond the controls' ranges: the controls take them and
// their handlers write back what the controls hold, changed or not.
void TSettingsForm::FormShow() {
  move(Position);
  {
    const QSignalBlocker quietSlider(tbRXPerception);
    const QSignalBlocker quietSpin(SeBeaconDelay);
    tbRXPerception->setValue(Shared.WaterfallGain);
    SeBeaconDelay->setValue(Shared.BeaconDelaySeconds);
  }
  tbRXPerceptionChange();
  SeBeaconDelayChange();
}

void TSettingsForm::FormHide() {
  MainWindow.SetSettingsCommandEnabled(true);
  Position = pos();
}

// Minimising and restoring the desktop shows and hides the window too;
// only the program's own showing and hiding counts.
void TSettingsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) Guarded([this] { FormShow(); });
}

void TSettingsForm::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous()) Guarded([this] { FormHide(); });
}

bool TSettingsForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cbDisableAllCall && event->type() == QEvent::EnabledChange) KeepDisableAllCall();
  // A disabled button still passes its mouse events through the filter.
  if (watched == sbWriteToCom && sbWriteToCom->isEnabled()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:  // the second press of a double click
        Guarded([this] { sbWriteToComMouseDown(); });
        break;
      case QEvent::MouseButtonRelease:
        Guarded([this] { sbWriteToComMouseUp(); });
        break;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The receiver stops on the old device and starts again on the new one.
void TSettingsForm::CbWaveInDeviceChange() {
  const bool wasDown = MainWindow.RxButtonDown();
  if (wasDown) MainWindow.SwitchWaveIn(false);
  MainWindow.SetRxButton(false, false);
  const std::string name = WaveDeviceNamePart(ItemText(CbWaveInDevice));
  MainWindow.SetStatusPanel(0, " In" + name);
  // An empty list has no device to take.
  const int device = CbWaveInDevice->currentIndex();
  if (device < 0 || name == UnsupportedDeviceNamePart) return;
  MainWindow.SetWaveInDevice(device);
  MainWindow.SetRxButton(wasDown, true);
  if (wasDown) MainWindow.SwitchWaveIn(true);
}

// The volume control follows the output device: its mixer is opened anew.
void TSettingsForm::CbWaveOutDeviceChange() {
  MainWindow.SetTxButtonEnabled(false);
  const std::string name = WaveDeviceNamePart(ItemText(CbWaveOutDevice));
  MainWindow.SetStatusPanel(1, " Out" + name);
  if (MainWindow.MixerOpen()) MainWindow.CloseMixer();
  const int device = CbWaveOutDevice->currentIndex();
  if (device < 0 || name == UnsupportedDeviceNamePart) return;
  MainWindow.SetWaveOutDevice(device);
  MainWindow.OpenMixer(device);
  MainWindow.Mixer1ControlChange();
  MainWindow.SetTxButtonEnabled(true);
}

// Every item but "LPT" and "OFF" is a serial port of the system: choosing
// one opens it (RTS stays low unless String+RTS holds it high).
void TSettingsForm::CbPTTControlChange() {
  // A transceiver keyed by command stays on the air when its port closes:
  // it is told to let go on that port first.
  if (Keyer.PTTKeyed()) MainWindow.ReleaseTransmitter();
  Keyer.CloseSerialPort();
  const std::string item = ItemText(CbPTTControl);
  UpdatePTTControls();
  Shared.Options.PTTControlName = item;
  if (Keyer.SerialPortChosen()) {
    Keyer.SerialPort.Port = item;
    Keyer.SerialPort.BaudIndex = BaudIndex;
    OpenChosenPort();
    return;
  }
  MainWindow.ShowPTTControl(item);
}

void TSettingsForm::OpenChosenPort() {
  Keyer.OpenSerialPort();
  ShowPortState();
}

std::string TSettingsForm::ApplyPTTChoice(const TIniFile& Ini, std::int32_t StoredIndex,
                                          std::int32_t StoredBaud) {
  Keyer.ProbeLptPort();
  if (Keyer.LptPresent) CbPTTControl->addItem(QStringLiteral("LPT"));
  CbPTTControl->addItem(QStringLiteral("OFF"));
  const int off = CbPTTControl->count() - 1;

  // A choice that cannot be found again, or checked, is "OFF". A first
  // start, with nothing stored, takes the first port.
  int chosen = StoredIndex;
  std::string lost;
  if (Ini.ValueExists(OwnSettingsSection, PTTControlNameKey)) {
    const std::string name = Ini.ReadString(OwnSettingsSection, PTTControlNameKey, "");
    std::vector<std::string> items;
    for (int i = 0; i < CbPTTControl->count(); ++i)
      items.push_back(ToCp1251(CbPTTControl->itemText(i)));
    chosen = FindComPort(items, name);  // also under another name of the same device
    if (chosen < 0) lost = "The PTT port \"" + name + "\" chosen last time is not there any more.";
  } else if (Ini.ValueExists(SettingsSection, "PTTControl") && chosen != off) {
    lost =
        "The PTT port in the settings file cannot be checked against the ports of this computer.";
  }
  if (!lost.empty()) chosen = off;

  // The port opens at the rate it is stored with: the rate is taken before
  // the port, which keeps the rate it was opened at.
  CbBaudRate->setCurrentIndex(StoredBaud);
  CbBaudRateChange();

  CbPTTControl->setCurrentIndex(chosen);
  CbPTTControlChange();
  return lost;
}

// The PTT label names the chosen port, with the reason when it is not open;
// the operator is told why in a box that does not wait for an answer (the
// port may be chosen at start, before the main window is up).
void TSettingsForm::ShowPortState() {
  const TCustomDummyComPort& port = Keyer.SerialPort;
  if (port.Active()) {
    MainWindow.ShowPTTControl(port.Port);
    return;
  }
  const TPortError& error = port.LastError();
  MainWindow.ShowPTTControl(port.Port + " (" + PortFailureWord(error.Errno) + ")");
  PortWarning.Show(isVisible() ? static_cast<QWidget*>(this) : &MainWindow.Window(),
                   QString::fromStdString(error.Text));
}

// The baud rate, the commands and their form can be edited only in string
// mode on a serial port.
void TSettingsForm::UpdatePTTControls() {
  const std::initializer_list<QWidget*> stringControls{
      sbWriteToCom, edPTTDn,       edPTTUp,    edPTTTest, LabelPTTDn, LabelPTTUp,
      LabelPTTTest, LabelBaudRate, CbBaudRate, RbASCII,   RbHex};
  const bool serial = IsSerialPortChoice(ItemText(CbPTTControl));
  for (QWidget* w : {static_cast<QWidget*>(CbRTS), static_cast<QWidget*>(CbStr),
                     static_cast<QWidget*>(LabelSend)})
    w->setEnabled(serial);
  for (QWidget* w : stringControls) w->setEnabled(serial && CbStr->isChecked());
}

// "RTS" and "String" share this handler. Checking "String" in front of the
// operator asks first; the settings file sets it without asking.
void TSettingsForm::CbRTSClick() {
  if (CbStr->isChecked() && isVisible()) {
    const auto answer =
        QMessageBox::warning(this, QStringLiteral("Warning"), FromCp1251(StringModeWarning),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer != QMessageBox::Yes) CbStr->setChecked(false);
  }
  UpdatePTTControls();
  Keyer.SetIdleRts();
}

// Takes effect at the next choice of a serial port; an open port keeps its
// rate.
void TSettingsForm::CbBaudRateChange() { BaudIndex = BaudIndexOfText(ItemText(CbBaudRate)); }

// "Disable All Call" goes with "Simulation Stability": unchecking the one
// keeps the other's state and unchecks it, checking brings it back.
void TSettingsForm::cbSimulationStabilityClick() {
  const bool on = cbSimulationStability->isChecked();
  TSavedAddressing& saved = Shared.SavedAddressing;
  if (!on) {
    saved.DisableAllCall = cbDisableAllCall->isChecked() ? 1 : 0;
    cbDisableAllCall->setChecked(false);
  }
  LabelSyncWord->setEnabled(on);
  EditSyncWord->setEnabled(on);
  cbDisableAllCall->setEnabled(on);
  if (on && saved.DisableAllCall == 1) cbDisableAllCall->setChecked(true);
  QPalette colours = EditSyncWord->palette();
  colours.setColor(QPalette::Base, palette().color(on ? QPalette::Base : QPalette::Button));
  EditSyncWord->setPalette(colours);
  MainWindow.UpdateTxControls();
}

void TSettingsForm::cbDisableAllCallClick() { MainWindow.UpdateTxControls(); }
void TSettingsForm::cbUseTimeSyncClick() { MainWindow.UpdateTxControls(); }
void TSettingsForm::cbAWSClick() { MainWindow.SetAwsImageVisible(cbAWS->isChecked()); }

void TSettingsForm::CbVectorClick() { MainWindow.ShowVectorAlways(CbVector->isChecked()); }

void TSettingsForm::ShowAWS() { cbAWS->setChecked(Shared.Options.AWS); }

void TSettingsForm::ShowSimulationStability() {
  cbSimulationStability->setChecked(Shared.Options.SimulationStability == 1);
}

void TSettingsForm::ShowDisableAllCall() {
  cbDisableAllCall->setChecked(Shared.Options.DisableAllCall == 1);
}

void TSettingsForm::ShowVector() { CbVector->setChecked(Shared.Options.ShowVector); }

void TSettingsForm::ShowStoredOptions() {
  TModemSettings& options = Shared.Options;
  CbVector->setChecked(options.ShowVector);
  CbBaudRate->setCurrentIndex(options.BaudRate);
  CbRTS->setChecked(options.CbRTS);
  CbStr->setChecked(options.CbStr);
  edPTTDn->setText(FromCp1251(options.PTTDn));
  edPTTUp->setText(FromCp1251(options.PTTUp));
  edPTTTest->setText(FromCp1251(options.PTTTest));
  RbASCII->setChecked(options.ASCII);
  RbHex->setChecked(options.HEX);
  // One of the two is always on, whatever was stored: the record takes
  // what they show.
  options.ASCII = RbASCII->isChecked();
  options.HEX = RbHex->isChecked();
  cbUseTimeSync->setChecked(options.UseTimeSync);
}

void TSettingsForm::ShowStoredSystemOptions() {
  TModemSettings& options = Shared.Options;
  const auto show = [](QCheckBox* box, std::int32_t state) {
    if (state == 0 || state == 1) box->setChecked(state == 1);
  };
  // Each box's handler may change the other's option: both are taken first.
  const std::int32_t simulationStability = options.SimulationStability;
  const std::int32_t disableAllCall = options.DisableAllCall;
  show(cbSimulationStability, simulationStability);
  options.SimulationStability = cbSimulationStability->isChecked() ? 1 : 0;
  show(cbDisableAllCall, disableAllCall);
  KeepDisableAllCall();
  cbSimulationStabilityClick();
  cbAWS->setChecked(options.AWS);
  cbVox->setChecked(options.VOX);
  CbBaudRateChange();
  CbVectorClick();
}

std::string TSettingsForm::FillDeviceList(bool Output, const std::vector<std::string>& Items,
                                          int Chosen) {
  QComboBox* list = Output ? CbWaveOutDevice : CbWaveInDevice;
  for (const std::string& item : Items) list->addItem(FromCp1251(item));
  list->setCurrentIndex(Chosen);
  return ItemText(list);
}

void TSettingsForm::tbRXPerceptionChange() {
  Shared.WaterfallGain = tbRXPerception->value();
  LabelvRX->setText(QStringLiteral("%1%").arg(Shared.WaterfallGain, 2, 10, QLatin1Char('0')));
}

// The spin box holds what is typed within 1 to 3600, and a field left
// without a number as 1.
void TSettingsForm::SeBeaconDelayChange() {
  Shared.BeaconDelaySeconds = std::clamp(SeBeaconDelay->value(), 1, 3600);
}

void TSettingsForm::sbWriteToComMouseDown() {
  Keyer.SendCommand(ToCp1251(edPTTTest->text()), RbHex->isChecked());
}

// The test string is one command, not a key-down and key-up pair: letting go
// of the button sends nothing.
void TSettingsForm::sbWriteToComMouseUp() {}

void TSettingsForm::SeDefSoundClick() {
  CbWaveInDevice->setCurrentIndex(0);
  CbWaveInDeviceChange();
  CbWaveOutDevice->setCurrentIndex(0);
  CbWaveOutDeviceChange();
  cbAWS->setChecked(true);
  cbVox->setChecked(false);
  tbRXPerception->setValue(50);
  CbVector->setChecked(true);
}

void TSettingsForm::SbDefPortClick() {
  CbBaudRate->setCurrentIndex(3);
  CbRTS->setChecked(true);
  CbStr->setChecked(false);
  CbBaudRateChange();
}

void TSettingsForm::SbDefWtfClick() {
  cbUseTimeSync->setChecked(false);
  cbSimulationStability->setChecked(false);
  cbDisableAllCall->setChecked(false);
  MainWindow.UpdateTxControls();
  SeBeaconDelay->setValue(15);
  Shared.BeaconDelaySeconds = 15;
}

void TSettingsForm::SbAllDefClick() {
  SeDefSound->click();
  SbDefPort->click();
  SbDefWtf->click();
}
