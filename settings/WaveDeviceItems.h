#pragma once

// The items of the settings dialog's two sound-device lists: "n : name" for
// a device that takes the modem's format, "n : Unsupported Device" for any
// other, n the device's number from 0. The "name part" of an item, which
// the status bar shows and which tells an unsupported device, is its text
// from the colon after the number on, however many digits the number has.

#include <string>

#include "devices/WaveDevices.h"

inline constexpr const char* UnsupportedDeviceNamePart = ": Unsupported Device";

std::string WaveDeviceItem(int Number, const TWaveDeviceInfo& Device);
// Empty when Item has no colon (no item chosen).
std::string WaveDeviceNamePart(const std::string& Item);
