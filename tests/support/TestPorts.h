#pragma once

// Keeps a test's windows off the machine's own serial and parallel ports.
// The settings dialog lists the machine's serial ports when it is made, and
// the main window's first show probes LPT1 to LPT3 and opens the chosen
// PTT port, which at a first start is the first serial port: a window test
// would open the machine's ports (and key whatever is wired to them), and
// tests running side by side would find them taken and show boxes about
// it. Called after the windows are made and before their first show, it
// leaves in the PTT list only the test's own serial ports (pseudo-
// terminals, in the order given) and gives the window no parallel port.
// The machine's port list as such is read by the device layer's own tests.

#include <QComboBox>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/ModemWindows.h"
#include "app/SettingsFile.h"
#include "devices/TLptPortConnection.h"
#include "devices/TLptRegisterAccess.h"
#include "settings/TSettingsForm.h"

// A machine without a parallel port.
class NoParallelPorts final : public TLptRegisterAccess {
 public:
  bool IsOpen() const override { return false; }
  bool Read(int, std::uint8_t, std::uint8_t&) override { return false; }
  bool Write(int, std::uint8_t, std::uint8_t) override { return false; }
};

inline void KeepOffMachinePorts(ModemWindows& Windows,
                                const std::vector<std::string>& SerialPorts = {}) {
  QComboBox* list = Windows.Dialogs().SettingsForm->CbPTTControl;
  list->clear();
  for (const std::string& port : SerialPorts) list->addItem(QString::fromStdString(port));
  Windows.Keyer().MakeLptPort = [] {
    return std::make_unique<TLptPortConnection>(std::make_unique<NoParallelPorts>());
  };
}
