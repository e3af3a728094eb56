#include "settings/TSettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLineEdit* Edit(QWidget* parent, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(maxLength);
  return edit;
}

}  // namespace

TSettingsForm::TSettingsForm(TMainWindowLink& mainWindow, TSharedState& shared, QWidget* parent)
    : QDialog(parent), MainWindow(mainWindow), Shared(shared) {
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
}

TSettingsForm::~TSettingsForm() = default;

QWidget* TSettingsForm::BuildSoundPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  CbWaveInDevice = new QComboBox(page);
  CbWaveOutDevice = new QComboBox(page);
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
  CbPTTControl = new QComboBox(page);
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
  SeBeaconDelay = new QSpinBox(page);
  SeBeaconDelay->setRange(1, 3600);
  SeBeaconDelay->setValue(15);
  form->addRow(QStringLiteral("Beacon Delay (Sec):"), SeBeaconDelay);
  SbDefWtf = new QPushButton(QStringLiteral("Default"), page);
  form->addRow(SbDefWtf);
  return page;
}

void TSettingsForm::PTTDown() {}
void TSettingsForm::PTTUp() {}
void TSettingsForm::CbWaveInDeviceChange() {}
void TSettingsForm::CbWaveOutDeviceChange() {}
void TSettingsForm::CbPTTControlChange() {}
void TSettingsForm::UpdatePTTControls() {}
void TSettingsForm::CbRTSClick() {}
void TSettingsForm::CbBaudRateChange() {}
void TSettingsForm::cbSimulationStabilityClick() {}
void TSettingsForm::cbDisableAllCallClick() {}
void TSettingsForm::cbUseTimeSyncClick() {}
void TSettingsForm::cbAWSClick() {}
void TSettingsForm::CbVectorClick() {}
void TSettingsForm::tbRXPerceptionChange() {}
void TSettingsForm::SeBeaconDelayChange() {}
void TSettingsForm::sbWriteToComMouseDown() {}
void TSettingsForm::sbWriteToComMouseUp() {}
void TSettingsForm::SeDefSoundClick() {}
void TSettingsForm::SbDefPortClick() {}
void TSettingsForm::SbDefWtfClick() {}
void TSettingsForm::SbAllDefClick() {}
