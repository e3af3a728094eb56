#pragma once

// Control of the sound card's output volume for the main window's volume
// slider: the ALSA mixer of the card that holds a wave output device, the
// playback volume of its main element on the scale 0..65535, and a
// notification for every change of the card's controls, whichever program
// made it (this one included). Notifications arrive on the thread that owns
// the object, through its event loop. The settings dialog opens it on the
// chosen output device; the main window reads, sets and follows the volume.
// When the card goes away (unplugged) every slot reads 0 and takes nothing;
// the mixer is opened again every ReopenIntervalMs until the card is back,
// and a change notification then tells the owner to read the volume anew.

#include "devices/TAlsaMixer.h"
#include "devices/TMixerScale.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QSocketNotifier;

// The control slots.
inline constexpr std::uint8_t MixerVolume = 0;
inline constexpr std::uint8_t MixerTreble = 1;
inline constexpr std::uint8_t MixerBass = 2;
inline constexpr std::uint8_t MixerPeakMeter = 3;

// The text of the warning that a failed Open asks its owner to show.
inline constexpr const char* CantOpenMixerText = "Can`t open mixer.";

class TMixerControl : public QObject {
  Q_OBJECT

 public:
  explicit TMixerControl(QObject* Parent = nullptr);
  ~TMixerControl() override;

  // Opens the mixer of the card holding wave output device number
  // DeviceIndex and finds the four controls. A failure emits Warning with
  // CantOpenMixerText once and returns false.
  bool Open(std::uint8_t DeviceIndex);
  // Harmless when nothing is open.
  void Close();
  // Does nothing when the slot's control was not found.
  void SetControlValue(std::uint8_t Index, std::uint32_t Value);
  // 0 when the slot's control was not found or no mixer is open.
  std::uint32_t GetControlValue(std::uint8_t Index) const;

  static constexpr int ReopenIntervalMs = 2000;

 signals:
  void OnControlChange(TMixerControl* Sender);
  // For the owner to show in a box captioned "Warning".
  void Warning(const QString& Text);

 private:
  bool OpenCard(const std::string& Card);
  void MixerEvents();
  void Reopen();

  TAlsaMixer Mixer;
  std::array<int, 4> ControlElement{-1, -1, -1, -1};  // element per slot, -1 when not found
  std::array<TMixerScale, 4> Scales;
  std::vector<std::unique_ptr<QSocketNotifier>> Notifiers;
  QTimer ReopenTimer;  // runs while the card is gone
};
