/*
 * Builds the items of the sound-device lists and cuts an item's name part from its first colon on.
 */
#include "settings/WaveDeviceItems.h"

std::string WaveDeviceItem(int Number, const TWaveDeviceInfo& Device) {
  return std::to_string(Number) + " : " + (Device.Supported ? Device.Name : "Unsupported Device");
}

std::string WaveDeviceNamePart(const std::string& Item) {
  const std::size_t colon = Item.find(':');
  return colon == std::string::npos ? std::string() : Item.substr(colon);
}
