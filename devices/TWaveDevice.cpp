/*
 * Wraps TAlsaPcm in a QObject. The constructor gives the PCM three callbacks that post Done,
 * Failed and Closed to this object's thread. Open turns a list index into a PCM name, and OpenPcm
 * records the failure text or posts Opened. Abandon also drops notifications that were already
 * posted.
 */
#include "devices/TWaveDevice.h"

#include "devices/MMErrorText.h"
#include "devices/WaveDevices.h"

#include <QCoreApplication>
#include <QMetaObject>

TWaveDevice::TWaveDevice(TWaveDirection direction, QObject* Parent, TPcmDriver Driver)
    : QObject(Parent),
      // The worker thread posts; the lambdas run on this object's thread.
      Pcm(direction,
          {[this](TWaveHeader* header) {
             QMetaObject::invokeMethod(
                 this, [this, header] { emit Done(header); }, Qt::QueuedConnection);
           },
           [this](std::uint32_t code) {
             QMetaObject::invokeMethod(
                 this, [this, code] { emit Failed(code); }, Qt::QueuedConnection);
           },
           [this] {
             QMetaObject::invokeMethod(
                 this, [this] { emit Closed(); }, Qt::QueuedConnection);
           }},
          std::move(Driver)),
      Direction(direction) {}

TWaveDevice::~TWaveDevice() = default;

std::uint32_t TWaveDevice::Open(int Device) {
  const auto pcms = WaveDevicePcms(Direction);
  // An index out of range fails before any PCM is touched: with three names, Device 3 gives
  // MMSYSERR_BADDEVICEID.
  if (Device < 0 || static_cast<std::size_t>(Device) >= pcms.size()) {
    Failure = "device " + std::to_string(Device) + ": the device list has no such device";
    return MMSYSERR_BADDEVICEID;
  }
  return OpenPcm(pcms[static_cast<std::size_t>(Device)]);
}

std::uint32_t TWaveDevice::OpenPcm(const std::string& Name) {
  const std::uint32_t code = Pcm.Open(Name);
  if (code == MMSYSERR_NOERROR) {
    Failure.clear();
    // Posted rather than emitted, so Opened never arrives inside the Open call.
    QMetaObject::invokeMethod(
        this, [this] { emit Opened(); }, Qt::QueuedConnection);
  } else {
    const std::string& reason = Pcm.OpenFailureReason();
    Failure = WaveDeviceName(Name) + ": " + (reason.empty() ? MMErrorText(code) : reason);
  }
  return code;
}

std::uint32_t TWaveDevice::Reset() { return Pcm.Reset(); }

std::uint32_t TWaveDevice::Close() { return Pcm.Close(); }

void TWaveDevice::Abandon() {
  Pcm.Abandon();
  // This discards any Done, Failed or Closed still queued for this object, so none is emitted
  // after Abandon.
  QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}
