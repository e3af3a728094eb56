#pragma once

// The ALSA sound devices as the settings dialog lists them: numbered from 0,
// the system's default device first, then every card device with software
// conversion ("plughw"), then the same card devices shared with other
// programs ("dsnoop" for input, "dmix" for output, behind a converter).
// Wave input, wave output and the mixer find their device by that number.
//
// The list is taken once and kept, so that a number means the same device
// from the listing the operator chose from to the opening, however cards
// come and go meanwhile; RefreshWaveDevices takes it again. The PCM names
// name cards by their ALSA id ("plughw:CARD=Device,DEV=0"), which survives
// a re-plug and other cards coming and going: a setting stores the name
// beside the number and finds the number again with FindWaveDevice.
// Probing whether each device takes the modem's format opens every device,
// which a slow sound server makes slow and a stopped one makes hang:
// probes run on threads of their own (ProbeWaveDevicesInBackground starts
// them early on), and ListWaveDevices waits for what is left for 2 s at
// most; a device whose probe has not come back by then is listed as usable.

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
// no device is opened.
std::vector<std::string> WaveDevicePcms(TWaveDirection Direction);
// The same list, with names and whether each device takes the modem's
// format; probed once per list, waited for a bounded time.
std::vector<TWaveDeviceInfo> ListWaveDevices(TWaveDirection Direction);
// The number of the device opened by Pcm, or -1 when the list has none.
int FindWaveDevice(TWaveDirection Direction, const std::string& Pcm);
// Forgets the list: the next call asks ALSA again.
void RefreshWaveDevices();
// Probes both directions on a thread of its own; returns at once.
void ProbeWaveDevicesInBackground();

// Chooses and orders the devices among ALSA's name hints.
std::vector<std::string> SelectWavePcms(const std::vector<TPcmHint>& Hints,
                                        TWaveDirection Direction);
// "plughw:CARD=PCH,DEV=0" -> "plughw:PCH,0", "plug:'dmix:CARD=PCH,DEV=0'"
// -> "dmix:PCH,0", cut to WaveDeviceNameLength.
std::string WaveDeviceName(const std::string& Pcm);
