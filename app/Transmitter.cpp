#include "app/Transmitter.h"

#include <QLabel>

#include "app/MainFormControls.h"
#include "app/TMainModemForm.h"
#include "devices/TLptPortConnection.h"

Transmitter::Transmitter(TMainModemForm& form, TransmitWidgets& widgets) : Form(form), w(widgets) {}

Transmitter::~Transmitter() = default;

void Transmitter::BtnTXClick() {}
void Transmitter::BeaconTimerTimer() {}
void Transmitter::BtnBeaconClick() {}
void Transmitter::BtnTestToneClick() {}
void Transmitter::OutputClosed() { SetPTT(false); }
void Transmitter::OutputIdle() {}
// The serial port's keying is still to come; the "TX" label already shows
// the transmitter's state.
void Transmitter::SetPTT(bool On) { w.LabelTX->setVisible(On); }
bool Transmitter::LptCtl0Clear() { return false; }
bool Transmitter::LptCtl2Set() { return false; }
bool Transmitter::LptData1Set() { return false; }
bool Transmitter::LptData5Set() { return false; }
