// The regression gate: per row {protocol, noise, tuning difference,
// sample-rate difference, input level}, the number of the 100 frames that
// decode must lie in the row's recorded window. A receiver that suddenly
// decodes more has changed as much as one that decodes fewer.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

#include "tests/coding/ModemGate.h"

using namespace modem_gate;

namespace {

carrier_channel::Impairments Link(double snrDb, double offsetHz, double ppm, double levelDb) {
  carrier_channel::Impairments link;
  link.SnrDb = snrDb;
  link.OffsetHz = offsetHz;
  link.Ppm = ppm;
  link.LevelDb = levelDb;
  return link;
}

struct Window {
  int Min, Max;
};

struct Row {
  std::uint8_t Protocol;
  double SnrDb, OffsetHz, Ppm, LevelDb;
  Window All;  // of all GateFrameCount frames
  // Rows that also run in unoptimised builds (the sanitizer suite, where
  // the receiver runs some twenty times slower), on the first
  // UnoptimisedFrames frames, with their window. The arithmetic is the same
  // in both builds, so both windows hold exactly.
  std::optional<Window> First = std::nullopt;
};

int UnoptimisedFrames(std::uint8_t protocol) { return protocol == ProtocolV22 ? 5 : 10; }

#ifdef NDEBUG
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

void PrintTo(const Row& r, std::ostream* out) {
  *out << r.SnrDb << " dB, " << r.OffsetHz << " Hz, " << r.Ppm << " ppm, level " << r.LevelDb
       << " dB";
}

// "V20_Snr8p5_Offset0_Ppm0_Level0": test names allow letters, digits and
// underscores only.
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  const Row& r = info.param;
  const auto number = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    std::string s = text;
    for (char& c : s) c = c == '-' ? 'm' : c == '.' ? 'p' : c;
    return s;
  };
  const char* name = r.Protocol == ProtocolV20 ? "V20" : r.Protocol == ProtocolV21 ? "V21" : "V22";
  return std::string(name) + "_Snr" + number(r.SnrDb) + "_Offset" + number(r.OffsetHz) + "_Ppm" +
         number(r.Ppm) + "_Level" + number(r.LevelDb);
}

// Per protocol: the lowest noise ratio at which every frame decodes, and
// one where frames are lost; at 20 dB the largest tuning differences
// either way (the upper one on a quiet input), and one where frames are
// lost; the largest sample-rate differences either way; and two stations
// as they meet on the air, a few hertz and 100 ppm apart with the input
// driven 6 dB into clipping, which runs in both suites. The limits were
// found by ModemGate.DISABLED_Limits; the windows of the rows that lose
// frames are the counts recorded (ModemGate.DISABLED_Record) give or take 3.
const Row kRows[] = {
    {ProtocolV20, 8.5, 0, 0, 0, {100, 100}},
    {ProtocolV20, 6, 0, 0, 0, {69, 75}},
    {ProtocolV20, 20, 44, 0, -40, {100, 100}},
    {ProtocolV20, 20, -52, 0, 0, {100, 100}},
    {ProtocolV20, 20, 50, 0, 0, {9, 15}},
    {ProtocolV20, 20, 0, 22000, 0, {100, 100}},
    {ProtocolV20, 20, 0, -19500, 0, {100, 100}},
    {ProtocolV20, 11.5, 10, 100, 6, {100, 100}, Window{10, 10}},
    {ProtocolV21, 19, 0, 0, 0, {100, 100}},
    {ProtocolV21, 15, 0, 0, 0, {86, 92}},
    {ProtocolV21, 20, 36, 0, -40, {100, 100}},
    {ProtocolV21, 20, -35, 0, 0, {100, 100}},
    {ProtocolV21, 20, 45, 0, 0, {78, 84}},
    {ProtocolV21, 20, 0, 10000, 0, {100, 100}},
    {ProtocolV21, 20, 0, -5500, 0, {100, 100}},
    {ProtocolV21, 22, 10, 100, 6, {100, 100}, Window{10, 10}},
    {ProtocolV22, 7, 0, 0, 0, {100, 100}},
    {ProtocolV22, 5, 0, 0, 0, {57, 63}},
    {ProtocolV22, 20, 44, 0, -40, {100, 100}},
    {ProtocolV22, 20, -50, 0, 0, {100, 100}},
    {ProtocolV22, 20, 50, 0, 0, {3, 9}},
    {ProtocolV22, 20, 0, 23000, 0, {100, 100}},
    {ProtocolV22, 20, 0, -19000, 0, {100, 100}},
    {ProtocolV22, 10, 10, 100, 6, {100, 100}, Window{5, 5}},
};

class ModemGateRow : public ::testing::TestWithParam<Row> {};

TEST_P(ModemGateRow, DecodedFramesStayInTheirWindow) {
  const Row& r = GetParam();
  if (!kOptimised && !r.First) GTEST_SKIP() << "runs in the optimised suite";
  const int frames = kOptimised ? GateFrameCount : UnoptimisedFrames(r.Protocol);
  const Window w = kOptimised ? r.All : *r.First;
  const GateResult result =
      ReceiveGateFrames(r.Protocol, Link(r.SnrDb, r.OffsetHz, r.Ppm, r.LevelDb), frames);
  EXPECT_GE(result.Decoded, w.Min) << "of " << frames;
  EXPECT_LE(result.Decoded, w.Max) << "of " << frames;
  EXPECT_EQ(result.Strays, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ModemGateRow, ::testing::ValuesIn(kRows), RowName);

TEST(ModemGate, DISABLED_Record) {
  for (const Row& r : kRows) {
    const auto link = Link(r.SnrDb, r.OffsetHz, r.Ppm, r.LevelDb);
    const int all = ReceiveGateFrames(r.Protocol, link, 100).Decoded;
    const int first = ReceiveGateFrames(r.Protocol, link, UnoptimisedFrames(r.Protocol)).Decoded;
    std::printf("REC %s %d %d\n", RowName({r, 0}).c_str(), all, first);
    std::fflush(stdout);
  }
}

// The last value, stepping from Start by Coarse and then by Fine, at which
// all frames still decode (values between the coarse steps are taken to
// pass while the steps pass).
double LastFullValue(std::uint8_t protocol, double start, double coarse, double fine,
                     carrier_channel::Impairments (*link)(double)) {
  const auto full = [&](double v) {
    return ReceiveGateFrames(protocol, link(v), GateFrameCount).Decoded == GateFrameCount;
  };
  double good = start;
  while (full(good + coarse)) good += coarse;
  while (full(good + fine)) good += fine;
  return good;
}

// The limits of each protocol, printed for the gate's rows and for the
// operators: the tuning difference either way and the sample-rate
// difference either way at which all 100 frames still decode at 20 dB, and
// the lowest signal-to-noise ratio at which they all decode. Some minutes.
TEST(ModemGate, DISABLED_Limits) {
  for (std::uint8_t p : {ProtocolV20, ProtocolV21, ProtocolV22}) {
    const double up = LastFullValue(p, 0, 5, 1, [](double v) { return Link(20, v, 0, 0); });
    const double down = -LastFullValue(p, 0, 5, 1, [](double v) { return Link(20, -v, 0, 0); });
    const double faster =
        LastFullValue(p, 0, 5000, 500, [](double v) { return Link(20, 0, v, 0); });
    const double slower =
        -LastFullValue(p, 0, 5000, 500, [](double v) { return Link(20, 0, -v, 0); });
    const double snr = -LastFullValue(p, -20, 2, 0.5, [](double v) { return Link(-v, 0, 0, 0); });
    std::printf("protocol %d: offset %+g .. %+g Hz, %+g .. %+g ppm, lowest SNR %g dB\n", p, down,
                up, slower, faster, snr);
    std::fflush(stdout);
  }
}

}  // namespace
