#pragma once

// Lists the system's serial ports for the settings dialog's port list.

#include <string>
#include <vector>

// Fills Strings with the device paths of the serial ports ("/dev/ttyS0",
// "/dev/ttyUSB0", "/dev/ttyACM0", ...) found under SysClassTty, in natural
// order (ttyS2 before ttyS10). Legacy serial slots without hardware behind
// them are left out. False, with Strings empty, when SysClassTty cannot be
// read.
bool EnumComPorts(std::vector<std::string>& Strings,
                  const std::string& SysClassTty = "/sys/class/tty");
