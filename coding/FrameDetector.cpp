#include "coding/FrameDetector.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "coding/FrameFormat.h"
#include "shared/ModemConst.h"

namespace {

// "###" ends a frame: the end marker carries twelve "#" after "#E0F#", and
// the payload never holds one.
constexpr std::string_view kFrameEnd = "###";
// Between buffers a recording frame keeps at most this many symbols in
// RxSymbols, so that "###" split across two buffers is still seen.
constexpr std::size_t kKeptSymbols = 3;

// Round(UtcNow x 100000), halves to even. The product is taken in extended
// precision, where it is exact, so that a product rounded to double cannot
// land on a false half.
std::int64_t ArrivalStamp(double UtcNow) {
  return static_cast<std::int64_t>(std::nearbyintl(static_cast<long double>(UtcNow) * 100000.0L));
}

bool FrameErrorsPassed(std::int64_t Errors, std::uint8_t Protocol) {
  switch (Protocol) {
    case ProtocolV20:
    case ProtocolV21:
      return Errors > FrameErrorLimit;
    case ProtocolV22:
      return Errors > FrameErrorLimitV22;
    default:  // Morse and the test tone record no frames worth dropping
      return false;
  }
}

}  // namespace

FrameDetector::FrameDetector(FrameReceiver& Rx, std::function<double()> UtcNow)
    : rx_(Rx), utcNow_(std::move(UtcNow)) {}

TDetectorResult FrameDetector::DetectFrame(std::uint8_t Protocol) {
  TDetectorResult result;
  // Before synchronisation RxSymbols is never cut, so a pattern split across
  // two buffers is found in the second.
  if (!rx_.RxSynced && rx_.RxSymbols.find(SyncPattern) != std::string::npos) {
    RxTimeStamp = ArrivalStamp(utcNow_());
    rx_.RxSynced = true;
    rx_.RxErrorCount = 0;  // RxSampleCount runs on
    rx_.RxSymbols.clear();
    rx_.FrameSymbols.clear();
    result.Synced = true;
  }
  if (rx_.RxSynced && !rx_.RxFrameEnded) {
    result.Receiving = true;
    if (rx_.RxSymbols.find(kFrameEnd) != std::string::npos) rx_.RxFrameEnded = true;
    if (rx_.RxSymbols.size() > kKeptSymbols) rx_.RxSymbols.clear();
    // A frame that ended in this very buffer is dropped too.
    if (FrameErrorsPassed(rx_.RxErrorCount, Protocol)) {
      ResetReceiver();
      result.Reset = true;
    }
  }
  result.DecodeDue = rx_.RxFrameEnded;
  return result;
}

bool FrameDetector::CheckLimits() {
  bool reset = false;
  if (rx_.RxSampleCount > RxSampleLimit) {
    ResetReceiver();
    reset = true;
  }
  if (rx_.RxErrorCount > RxErrorLimit) {
    ResetReceiver();
    reset = true;
  }
  return reset;
}

void FrameDetector::ResetReceiver() {
  rx_.RxRunLength = 0;
  rx_.RxErrorCount = 0;
  rx_.RxSynced = false;
  rx_.RxFrameEnded = false;
  rx_.RxSampleCount = 0;
  rx_.RxSymbols.clear();
  rx_.FrameSymbols.clear();
}

TTakenFrame FrameDetector::TakeFrame() {
  TTakenFrame frame{std::move(rx_.FrameSymbols), RxTimeStamp};
  ResetReceiver();
  return frame;
}
