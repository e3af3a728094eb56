#pragma once

// Lists the system's serial ports for the settings dialog's port list, by
// the names that stay with an adapter where the system offers them.

#include <string>
#include <vector>

// Fills Strings with the serial ports found under SysClassTty, in the
// natural order of their kernel names (ttyS2 before ttyS10). A port with a
// name under DevDir/serial/by-id (USB adapters: maker, model and serial
// number, the same after a re-plug or a reboot) is listed by that name, any
// other by its device path ("/dev/ttyS0"). Legacy serial slots without
// hardware behind them are left out. False, with Strings empty, when
// SysClassTty cannot be read.
bool EnumComPorts(std::vector<std::string>& Strings,
                  const std::string& SysClassTty = "/sys/class/tty",
                  const std::string& DevDir = "/dev");

// The position in Ports of the port called Name: the same name, or else a
// name of the same device (a stored "/dev/ttyUSB0" and its by-id name);
// -1 when none is, so that a stored choice never moves to another port.
int FindComPort(const std::vector<std::string>& Ports, const std::string& Name);
