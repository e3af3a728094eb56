#pragma once

// A wave input or output device for the audio engine, on ALSA. Every
// notification arrives on the thread that owns the object (the GUI thread)
// through its event loop, never inside a call: Opened once after a
// successful open, Done once per queued buffer in queue order (filled or
// played), Closed once after a successful close, as soon as the device has
// let go of its stream. When the device is lost while open (unplugged, its
// sound server gone for good) every buffer it held comes back as Done
// first, then Failed once; later queue and start calls return that code,
// and Reset and Close work as ever. No call waits on the device for long:
// an opening that the device does not answer in time fails with
// MMSYSERR_ALLOCATED, and a device that does not return from its stop is
// given up with Abandon. Every call returns 0 or an MMResult code that MMErrorText
// names; a failed call leaves the object as it was, ready for the next
// attempt. TWaveIn and TWaveOut add the calls of their direction.

#include "devices/TAlsaPcm.h"
#include "devices/TWaveHeader.h"

#include <QObject>

#include <cstdint>
#include <string>

class TWaveDevice : public QObject {
  Q_OBJECT

 public:
  ~TWaveDevice() override;

  // Opens device number Device of the device list (WaveDevicePcms).
  std::uint32_t Open(int Device);
  // Opens an ALSA PCM by name.
  std::uint32_t OpenPcm(const std::string& Pcm);
  // Stops the device; every queued buffer comes back before the next
  // notification of any later call.
  std::uint32_t Reset();
  // WAVERR_STILLPLAYING while buffers are queued (Reset first).
  std::uint32_t Close();
  // Gives the device up, whatever it is doing: no notification comes any
  // more, not even one posted already, every buffer it held is the
  // owner's again, and the object is closed. The device's thread ends on
  // its own when the device returns.
  void Abandon();
  bool IsOpen() const { return Pcm.IsOpen(); }
  // Non-zero once the device is lost: the code Failed gives. A Done handler
  // asks it before queueing the buffer again.
  std::uint32_t FailureCode() const { return Pcm.FailureCode(); }
  // Why the latest Open or OpenPcm failed, for the operator: the device's
  // name as the device list shows it and the system's reason, or the
  // code's text where the system gave none ("plughw:PCH,0: Device or
  // resource busy"). Empty after an opening that worked.
  const std::string& OpenFailure() const { return Failure; }

 signals:
  void Opened();
  void Done(TWaveHeader* Header);
  void Closed();
  void Failed(std::uint32_t Code);

 protected:
  TWaveDevice(TWaveDirection direction, QObject* Parent, TPcmDriver Driver);

  TAlsaPcm Pcm;

 private:
  const TWaveDirection Direction;
  std::string Failure;  // of the latest opening
};
