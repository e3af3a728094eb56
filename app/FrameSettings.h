#pragma once

// The snapshots a frame is coded with: read from the addressing selectors,
// the key-word lists, the network keys and the options at the moment a
// frame is built (TransmitFrameSettings) or decoded (ReceiveFrameSettings).
// Both read the selectors by one rule: a selector with no item chosen has
// the index NoItem, which indexes no key-word list, so that no frame is
// keyed or read with a word the operator did not choose (the builder
// refuses such a frame, the decoder drops it).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "coding/BuildTxStream.h"
#include "coding/DecodeFrame.h"

class QComboBox;
struct TSharedState;

inline constexpr std::size_t NoItem = std::numeric_limits<std::size_t>::max();

// The chosen item of a selector: its text (Windows-1251) and index, NoItem
// when none is chosen.
struct TSelectedItem {
  std::string Text;
  std::size_t Index = NoItem;
};
TSelectedItem SelectedItem(const QComboBox& Selector);

// What both snapshots read.
struct TFrameInputs {
  TSharedState& Shared;    // key-word lists, network keys, clock, the options
  const QComboBox& Group;  // the own group
  // The other selector that keys a frame: the addressee (cbFor) on
  // transmit, the own call sign (cbCallSign) on receive.
  const QComboBox& Station;
};

// For the frame ending now, which arrived at Arrival (Round(UtcNow x
// 100000)); the clock is read.
TRxFrameSettings ReceiveFrameSettings(const TFrameInputs& Inputs, std::uint8_t Protocol,
                                      bool AllCallDisabled, std::int64_t Arrival);

// For the frame about to be built: the key-word lists are copied before the
// builder first processes events, the clock is read when the builder asks,
// and the builder processes events after every symbol.
TTxFrameSettings TransmitFrameSettings(const TFrameInputs& Inputs,
                                       std::function<void(std::string_view)> ShowWarning);
