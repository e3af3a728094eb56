/*
 * Forwards to the current receive chain and the demodulator state; Rebuild replaces the chain,
 * Free drops it, and Demodulate needs one to exist.
 */
#include "coding/TReceiver.h"

#include <utility>

#include "shared/Assert.h"

// rx_ is declared, and so built, before detector_, which is given it here.
TReceiver::TReceiver(std::function<double()> UtcNow) : detector_(rx_, std::move(UtcNow)) {}

void TReceiver::Rebuild(std::int32_t CarrierHz) {
  chain_ = std::make_unique<ReceiveChain>(CarrierHz);
}

void TReceiver::Free() { chain_.reset(); }

void TReceiver::Demodulate(std::span<const std::int16_t> Block, std::uint8_t Protocol,
                           bool VectorDisplayOn, VectorBitmap& Vector) {
  ORME_ASSERT(chain_);
  rx_.DemodulateBlock(Block.data(), Block.size(), Protocol, *chain_, VectorDisplayOn, Vector);
}
