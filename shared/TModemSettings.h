#pragma once

// The program's options: one record of every key of the settings file, the
// live options while the program runs (TSharedState::Options). Read from
// the file at start, edited by the settings dialog, read by the rooms of
// the main window, written at close (shared/ModemSettings reads and writes
// it). Each option lives here and nowhere else: a control that shows one
// is a view of it. Text is Windows-1251 bytes.

#include <array>
#include <cstdint>
#include <string>

// The answer text that means "no answer text": the characters 7 and 3.
inline const std::string NoAnswerText("\x07\x03");

struct TModemSettings {
  bool Autoanswer = false;  // the "Autoanswer" button down
  // The main window's bounds, pixels.
  std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  std::int32_t SMSHeight = 30;  // the transmit memo, pixels
  std::int32_t Group = 0;       // SavedAddressing.GroupIndex
  std::int32_t For = 0;         // SavedAddressing.ForIndex
  std::int32_t CallSign = 0;    // item of cbCallSign
  std::int32_t WInDevice = 0, WOutDevice = 0;
  bool AutoSaveLog = false;  // inverted: true when "Save Log On Exit" is unchecked
  std::int32_t WtfRange = 1;
  std::string AnswStr = NoAnswerText;  // the answer sent: TSharedState::AnswerText
  std::int32_t Protcol = 0;            // ProtocolV20, V21, V22 or Morse
  std::int32_t PTTControl = 0;         // item of the PTT port list
  bool Waterfall = false;
  std::int32_t RXPerception = 50;  // waterfall brightness: TSharedState::WaterfallGain
  std::int32_t BaudRate = 3;       // item of the baud-rate list
  bool CbRTS = true, CbStr = false;
  std::string PTTDn = "PTTDOWN", PTTUp = "PTTUP", PTTTest = "TEST";
  bool ShowVector = true;
  std::int32_t SpectrWidth = 204;  // the waterfall panel, pixels
  bool ASCII = true, HEX = false, UseTimeSync = false, VOX = false;
  std::int32_t Volume = 0;  // the volume slider 0..255; never applied, the slider follows the mixer
  std::array<std::string, 9> T{" Hellow!", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 73!"};
  std::array<std::string, 9> A{};  // the answer texts
  std::int32_t AtnNum = 1;         // the answer chosen: TSharedState::AnswerIndex
  bool AllCall = false;
  std::int32_t BeaconDelay = 15;  // s: TSharedState::BeaconDelaySeconds
  // "Simulation Stability" and "Disable All Call": 1 checked, 0 not. The
  // file keeps the states saved across All Call (SavedAddressing, lowest 8
  // bits), which the settings-file room puts in at close.
  std::int32_t SimulationStability = 0, DisableAllCall = 0;
  bool Sharpen = true, AWS = true;
  bool DefWord = true;  // DefaultPasswordInUse
  bool RX = false;      // the receiver was on

  // The chosen item of the PTT port list by name ("LPT", "OFF" or a serial
  // port), which decides how the transmitter is keyed. The list's order
  // changes as serial adapters come and go, so the settings file keeps the
  // name beside PTTControl, in its own section; empty until a port is
  // chosen.
  std::string PTTControlName;

  // Not stored: typed anew in each run.
  std::string SyncWord;  // "Sync Word:"

  bool operator==(const TModemSettings&) const = default;
};
