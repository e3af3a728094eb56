#pragma once

// The settings dialog keying through the serial port at Slave, as the
// operator sets it: by RTS, by command strings (Down and Up, in ASCII or
// as hexadecimal bytes), or both; the port is added to the PTT list and
// chosen.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <string>

#include "settings/TSettingsForm.h"

inline void ChooseSerialKeying(TSettingsForm& s, const std::string& Slave, bool Rts, bool Str,
                               bool Hex, const char* Down, const char* Up) {
  s.CbRTS->setChecked(Rts);
  s.CbStr->setChecked(Str);
  (Hex ? s.RbHex : s.RbASCII)->setChecked(true);
  s.edPTTDn->setText(QString::fromLatin1(Down));
  s.edPTTUp->setText(QString::fromLatin1(Up));
  s.CbPTTControl->addItem(QString::fromStdString(Slave));
  s.CbPTTControl->setCurrentIndex(s.CbPTTControl->count() - 1);
  s.CbPTTControlChange();
}
