/*
 * Reads and writes the settings section through one list of keys. VisitKeys pairs each key name
 * with its field and hands the pairs either to TReader, which reads each field using its current
 * value as the default, or to TWriter. TWriter always leaves out Autoanswer and leaves out the
 * bounds keys unless WithBounds is set. ReadModemSettings ranges the values after reading them.
 * The remaining functions check stored list indices, and StoreDefaultPasswordInUse writes
 * "DefWord" and flushes the file at once, undoing the change on failure in one direction only.
 */
#include "shared/ModemSettings.h"

#include <algorithm>

#include "shared/ModemConst.h"

namespace {

// Index i of the T and A arrays is stored under the key with number i + 1; for example, T[0] is
// "T1".
constexpr std::array<const char*, 9> PresetKeys{"T1", "T2", "T3", "T4", "T5",
                                                "T6", "T7", "T8", "T9"};
constexpr std::array<const char*, 9> AnswerKeys{"A1", "A2", "A3", "A4", "A5",
                                                "A6", "A7", "A8", "A9"};

// Hands every key with its field to Visit, in the order of the file.
template <class Settings, class Visitor>
void VisitKeys(Settings& s, Visitor&& Visit) {
  // Reading and writing share this order, and TWriter writes keys in it. A key added here is
  // therefore both read and written, at this position.
  Visit("Autoanswer", s.Autoanswer);
  Visit("Left", s.Left);
  Visit("Top", s.Top);
  Visit("Width", s.Width);
  Visit("Height", s.Height);
  Visit("SMSHeight", s.SMSHeight);
  Visit("Group", s.Group);
  Visit("For", s.For);
  Visit("CallSign", s.CallSign);
  Visit("WInDevice", s.WInDevice);
  Visit("WOutDevice", s.WOutDevice);
  Visit("AutoSaveLog", s.AutoSaveLog);
  Visit("WtfRange", s.WtfRange);
  Visit("AnswStr", s.AnswStr);
  Visit("Protcol", s.Protcol);
  Visit("PTTControl", s.PTTControl);
  Visit("Waterfall", s.Waterfall);
  Visit("RXPerception", s.RXPerception);
  Visit("BaudRate", s.BaudRate);
  Visit("CbRTS", s.CbRTS);
  Visit("CbStr", s.CbStr);
  Visit("PTTDn", s.PTTDn);
  Visit("PTTUp", s.PTTUp);
  Visit("PTTTest", s.PTTTest);
  Visit("ShowVector", s.ShowVector);
  Visit("SpectrWidth", s.SpectrWidth);
  Visit("ASCII", s.ASCII);
  Visit("HEX", s.HEX);
  Visit("UseTimeSync", s.UseTimeSync);
  Visit("VOX", s.VOX);
  Visit("Volume", s.Volume);
  for (std::size_t i = 0; i < PresetKeys.size(); ++i) Visit(PresetKeys[i], s.T[i]);
  for (std::size_t i = 0; i < AnswerKeys.size(); ++i) Visit(AnswerKeys[i], s.A[i]);
  Visit("AtnNum", s.AtnNum);
  Visit("AllCall", s.AllCall);
  Visit("BeaconDelay", s.BeaconDelay);
  Visit("SimulationStability", s.SimulationStability);
  Visit("DisableAllCall", s.DisableAllCall);
  Visit("Sharpen", s.Sharpen);
  Visit("AWS", s.AWS);
  Visit("DefWord", s.DefWord);
  Visit("RX", s.RX);
}

// These keys are skipped when WithBounds is false.
bool IsBoundsKey(std::string_view key) {
  return key == "Left" || key == "Top" || key == "Width" || key == "Height" || key == "SMSHeight";
}

struct TReader {
  const TIniFile& Ini;
  void operator()(const char* key, bool& value) const {
    // The field's current value, the record's default, is passed as the default, so an absent or
    // unreadable key leaves the field unchanged.
    value = Ini.ReadBool(SettingsSection, key, value);
  }
  void operator()(const char* key, std::int32_t& value) const {
    value = Ini.ReadInteger(SettingsSection, key, value);
  }
  void operator()(const char* key, std::string& value) const {
    value = Ini.ReadString(SettingsSection, key, value);
  }
};

struct TWriter {
  TIniFile& Ini;
  bool WithBounds;
  bool Skipped(std::string_view key) const {
    // Autoanswer is never written here, because WriteAutoanswer stores it alone.
    return key == "Autoanswer" || (!WithBounds && IsBoundsKey(key));
  }
  void operator()(const char* key, bool value) const {
    if (!Skipped(key)) Ini.WriteBool(SettingsSection, key, value);
  }
  void operator()(const char* key, std::int32_t value) const {
    if (!Skipped(key)) Ini.WriteInteger(SettingsSection, key, value);
  }
  void operator()(const char* key, const std::string& value) const {
    if (!Skipped(key)) Ini.WriteString(SettingsSection, key, value);
  }
};

// The stored code's lowest 8 bits when they name a protocol a frame can be
// sent in; anything else (the test tone, a code of another version) would
// leave the transmit path without a protocol of its own.
std::int32_t KnownProtocol(std::int32_t stored) {
  // For example, a stored 257 gives 1 (ProtocolV21), while 255, the test tone, gives ProtocolV20.
  const std::int32_t code = stored & 0xFF;
  return code == ProtocolV20 || code == ProtocolV21 || code == ProtocolV22 || code == ProtocolMorse
             ? code
             : ProtocolV20;
}

}  // namespace

TModemSettings ReadModemSettings(const TIniFile& Ini) {
  TModemSettings s;
  VisitKeys(s, TReader{Ini});
  s.Protcol = KnownProtocol(s.Protcol);
  s.BeaconDelay = std::clamp(s.BeaconDelay, 1, 3600);
  s.WtfRange = std::clamp(s.WtfRange, 0, 2);
  s.RXPerception = std::clamp(s.RXPerception, 20, 100);
  for (std::int32_t* position : {&s.Left, &s.Top})
    *position = std::clamp(*position, -WindowCoordinateLimit - 1, WindowCoordinateLimit);
  for (std::int32_t* size : {&s.Width, &s.Height})
    *size = std::clamp(*size, 0, WindowCoordinateLimit);
  return s;
}

void WriteAutoanswer(TIniFile& Ini, bool Down) {
  Ini.WriteBool(SettingsSection, "Autoanswer", Down);
}

void WriteModemSettings(TIniFile& Ini, const TModemSettings& Settings, bool WithBounds) {
  VisitKeys(Settings, TWriter{Ini, WithBounds});
}

int IndexInList(std::int32_t Stored, int Count) {
  // For example, Stored 5 or -1 with Count 3 gives 0. With a Count of 0 or less the result is
  // always 0.
  return Stored >= 0 && Stored < Count ? Stored : 0;
}

int ReadListIndex(const TIniFile& Ini, std::string_view Key, int Count) {
  return IndexInList(Ini.ReadInteger(SettingsSection, Key, 0), Count);
}

void StoreDefaultPasswordInUse(TSharedState& Shared, bool InUse) {
  // The old value is kept so it can be restored if the write fails.
  const bool before = Shared.DefaultPasswordInUse;
  Shared.DefaultPasswordInUse = InUse;
  Shared.IniFile.WriteBool(SettingsSection, "DefWord", InUse);
  try {
    // UpdateFile writes the stored keys to disk. Its EIniFileError is always rethrown after the
    // undo below.
    Shared.IniFile.UpdateFile();
  } catch (const EIniFileError&) {
    // Only a switch to the default password is undone. A switch away keeps the new value in memory
    // and in the file object, so the next successful write carries it.
    if (InUse) {
      Shared.DefaultPasswordInUse = before;
      Shared.IniFile.WriteBool(SettingsSection, "DefWord", before);
    }
    throw;
  }
}
