#pragma once

// The receiving station of the frame fixture in the offscreen main window:
// UA9XYZ in "Group One" with the fixture's clock, network keys, key words
// and sync word, its audible signal off, listening on ProtocolV20. For the
// tests and benchmarks that hand it frames through reception_feed.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <memory>
#include <string>

#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"
#include "tests/coding/FrameFixture.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/ReceptionFeed.h"

namespace receiving_station {

// The fixture's clock, 2026-12-15 18:28:48 UTC, in ms since 1970.
inline constexpr std::int64_t NowMs = (4637177 - 2556900) * 864LL * 1000;

inline std::unique_ptr<OffscreenModem> Make(const std::string& Name) {
  auto modem = std::make_unique<OffscreenModem>(
      Name, ModemSetup{.Prepare = [](TSharedState& state) {
        state.Clock.SetSource([] { return NowMs; });
        state.NetworkKeys.BuiltInKeyWord1 = frame_fixture::BuiltInKeyWord1;
        state.NetworkKeys.BuiltInKeyWord2 = frame_fixture::BuiltInKeyWord2;
      }});
  MainFormControls& c = modem->Controls();
  c.Addressing.cbCallSign->clear();
  c.Addressing.cbCallSign->addItems({"Unknown", "UA9XYZ"});
  c.Addressing.cbCallSign->setCurrentIndex(1);
  c.Addressing.cbGroup->clear();
  c.Addressing.cbGroup->addItems({"Each and All", "Group One", "Group Two"});
  c.Addressing.cbGroup->setCurrentIndex(1);
  modem->Shared.CallSignWords = {NoWord, frame_fixture::PersonalWords[1]};
  modem->Shared.GroupWords = {NoWord, frame_fixture::GroupWords[1], frame_fixture::GroupWords[2]};
  modem->Settings().EditSyncWord->setText("Sync Word");
  modem->Settings().cbAWS->setChecked(false);
  reception_feed::Listen(modem->Form(), ProtocolV20);
  return modem;
}

// The samples of an all-call text from the fixture's sender.
inline std::vector<std::int16_t> TextTransmission(std::string Body) {
  return reception_feed::Transmission(
      frame_fixture::TextMessage(ProtocolV20, 0, std::move(Body)), frame_fixture::Sender());
}

}  // namespace receiving_station
