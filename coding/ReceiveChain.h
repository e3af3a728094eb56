#pragma once

// The receive signal chain of one carrier, with the Morse shaping filter that
// is rebuilt alongside it. The main window owns one: constructing it is
// CreateDspChain for the current CarrierHz, destroying it is FreeDspChain, and
// a protocol change (with a new carrier) replaces it with a fresh chain whose
// states start at zero. The demodulator runs the Rx objects once per sample.

#include <cstdint>

#include "dsp/TFIRFilter.h"
#include "dsp/TGenSinCosUpr.h"
#include "dsp/THilbert.h"
#include "dsp/TIirLPF.h"
#include "dsp/TLPFPor1.h"

class ReceiveChain {
 public:
  // CarrierHz: 1800 (ProtocolV20, ProtocolV22), 2400 (ProtocolV21) or 1000
  // (ProtocolMorse). The band edges derive from it with integer division.
  explicit ReceiveChain(std::int32_t CarrierHz);

  // Members in the order of creation.
  TFIRFilter MorseFilter;  // 999.5..1000.5 Hz band-pass, 200 taps, shapes the keyed Morse tone
  THilbert RxHilbert;
  TFIRFilter RxFilterNarrow;   // carrier +- (c div 4)/2 Hz, 40 taps (ProtocolV20, ProtocolV22)
  TFIRFilter RxFilterWide;     // carrier +- (c div 2)/2 Hz, 20 taps (ProtocolV21)
  TGenSinCosUpr RxCarrierNco;  // at the carrier
  TLPFPor1 RxLevelFilter;      // at half the carrier
  TIirLPF RxFilterI;           // two sections peaking at half the carrier
  TIirLPF RxFilterQ;
};
