#pragma once

// The one comparison of a received frame with the message that was sent,
// for the codec tests and the window tests alike: every field of the
// message, in the frame's order, must come back as it went out.

#include <string>

#include "coding/DecodeFrame.h"
#include "shared/ModemConst.h"

// The first field in which Rx differs from Sent, as
// "From: \"RK3ABC\" received, \"UA9XYZ\" sent"; empty when every field
// came back. Compare it with an empty text: EXPECT_EQ(FrameDifference(rx,
// m), "") or QCOMPARE(FrameDifference(rx, m), std::string()).
inline std::string FrameDifference(const TRxFrame& Rx, const TProtocol& Sent) {
  const struct {
    const char* Name;
    std::string Received, Sent;
  } fields[] = {
      {"Time", Rx.RxTime, Sent.Time},
      {"Kind", std::string(1, Rx.Kind()), std::string(1, Sent.Header[0])},
      {"Digit", std::string(1, Rx.Digit()), std::string(1, static_cast<char>('0' + Sent.KeyMode))},
      {"Rand1", Rx.RxRand1, Sent.Rand1},
      {"Rand2", Rx.RxRand2, Sent.Rand2},
      {"From", Rx.RxFrom, Sent.From},
      {"Group", Rx.RxGroup, Sent.Group},
      {"For", Rx.RxFor, Sent.For},
      {"FileName", Rx.RxFileName, Sent.FileName},
      {"Body", Rx.RxBody, Sent.Body},
  };
  for (const auto& field : fields)
    if (field.Received != field.Sent)
      return std::string(field.Name) + ": \"" + field.Received + "\" received, \"" + field.Sent +
             "\" sent";
  return {};
}
