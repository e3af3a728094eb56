#pragma once

// The keys of the settings file's section "Quorvantel" as a new file lists
// them, each with the text a first start writes for it: its default, as the
// table of keys gives it. "Autoanswer" comes first (it is written at every
// attempt to close); Volume has no default of its own (the slider's
// position is written), 0 stands in.

#include <string>
#include <utility>
#include <vector>

using SettingsKeyList = std::vector<std::pair<std::string, std::string>>;

inline SettingsKeyList DefaultSettingsKeys() {
  // clang-format off
  SettingsKeyList keys = {
      {"Autoanswer", "0"}, {"Left", "0"}, {"Top", "0"}, {"Width", "0"}, {"Height", "0"},
      {"SMSHeight", "30"}, {"Group", "0"}, {"For", "0"}, {"CallSign", "0"},
      {"WInDevice", "0"}, {"WOutDevice", "0"}, {"AutoSaveLog", "0"}, {"WtfRange", "1"},
      {"AnswStr", "\x07\x03"}, {"Protcol", "0"}, {"PTTControl", "0"}, {"Waterfall", "0"},
      {"RXPerception", "50"}, {"BaudRate", "3"}, {"CbRTS", "1"}, {"CbStr", "0"},
      {"PTTDn", "PTTDOWN"}, {"PTTUp", "PTTUP"}, {"PTTTest", "TEST"}, {"ShowVector", "1"},
      {"SpectrWidth", "204"}, {"ASCII", "1"}, {"HEX", "0"}, {"UseTimeSync", "0"},
      {"VOX", "0"}, {"Volume", "0"},
      // Texts with a blank at an end are written in quotes.
      {"T1", "\" Hellow!\""}, {"T2", "\" 2\""}, {"T3", "\" 3\""}, {"T4", "\" 4\""},
      {"T5", "\" 5\""}, {"T6", "\" 6\""}, {"T7", "\" 7\""}, {"T8", "\" 8\""},
      {"T9", "\" 73!\""},
      {"A1", ""}, {"A2", ""}, {"A3", ""}, {"A4", ""}, {"A5", ""}, {"A6", ""}, {"A7", ""},
      {"A8", ""}, {"A9", ""},
      {"AtnNum", "1"}, {"AllCall", "0"}, {"BeaconDelay", "15"}, {"SimulationStability", "0"},
      {"DisableAllCall", "0"}, {"Sharpen", "1"}, {"AWS", "1"}, {"DefWord", "1"}, {"RX", "0"},
  };
  // clang-format on
  return keys;
}

inline void SetKey(SettingsKeyList& keys, const std::string& key, const std::string& value) {
  for (auto& entry : keys)
    if (entry.first == key) entry.second = value;
}

// The section as the file holds it.
inline std::string SettingsSectionText(const SettingsKeyList& keys) {
  std::string text = "[Quorvantel]\r\n";
  for (const auto& [key, value] : keys) text += key + "=" + value + "\r\n";
  return text;
}
