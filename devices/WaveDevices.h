#pragma once

// The ALSA sound devices as the settings dialog lists them: numbered from 0,
// the system's default device first, then every card device with software
// conversion ("plughw"). Wave input, wave output and the mixer find their
// device by that number.

#include "devices/TWaveHeader.h"

#include <string>
#include <vector>

struct TWaveDeviceInfo {
  std::string Name;        // at most WaveDeviceNameLength characters
  std::string Pcm;         // the ALSA name the device is opened by
  bool Supported = false;  // opens and takes 48000 Hz mono 16-bit samples
};

inline constexpr std::size_t WaveDeviceNameLength = 32;

// One ALSA name hint: the PCM's name and its direction ("Input", "Output",
// or empty for both).
struct TPcmHint {
  std::string Name;
  std::string IoId;
};

// The PCM names of the devices of one direction, numbered by position;
// cheap: no device is opened.
std::vector<std::string> WaveDevicePcms(TWaveDirection Direction);
// The same list, with names and whether each device takes the modem's
// format (every device is opened briefly to find out).
std::vector<TWaveDeviceInfo> ListWaveDevices(TWaveDirection Direction);

// Chooses and orders the devices among ALSA's name hints.
std::vector<std::string> SelectWavePcms(const std::vector<TPcmHint>& Hints,
                                        TWaveDirection Direction);
// "plughw:CARD=PCH,DEV=0" -> "plughw:PCH,0", cut to WaveDeviceNameLength.
std::string WaveDeviceName(const std::string& Pcm);
