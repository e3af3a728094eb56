/*
 * Builds the settings a frame is decoded or built with, from the group and station selectors and
 * the shared state. Both builders fill the common part through FillShared, then add their own
 * selector's text and index and their own key words. The receive snapshot reads the clock once,
 * when it is built; the transmit one gives the builder a reader of the live clock and an event
 * pump instead.
 */
#include "app/FrameSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <utility>

#include "shared/SharedState.h"
#include "widgets/Cp1251.h"

namespace {

// What the two snapshots share: the outer key's options and the group.
template <class TSettings>
void FillShared(TSettings& s, const TFrameInputs& Inputs) {
  const TSelectedItem group = SelectedItem(Inputs.Group);
  const TModemSettings& options = Inputs.Shared.Options;
  // Only the value 1 turns stability on; any other value leaves it off.
  s.SimulationStabilityOn = options.SimulationStability == 1;
  s.SyncWord = options.SyncWord;
  s.GroupText = group.Text;
  s.GroupIndex = group.Index;
  s.GroupWords = Inputs.Shared.GroupWords;
  s.BuiltInKeyWord2 = Inputs.Shared.NetworkKeys.BuiltInKeyWord2;
}

}  // namespace

TSelectedItem SelectedItem(const QComboBox& Selector) {
  const int index = Selector.currentIndex();
  // A negative index, which QComboBox gives when nothing is chosen, becomes NoItem.
  return {ToCp1251(Selector.currentText()), index < 0 ? NoItem : static_cast<std::size_t>(index)};
}

TRxFrameSettings ReceiveFrameSettings(const TFrameInputs& Inputs, std::uint8_t Protocol,
                                      bool AllCallDisabled, std::int64_t Arrival) {
  TSharedState& shared = Inputs.Shared;
  const TSelectedItem callSign = SelectedItem(Inputs.Station);
  TRxFrameSettings s;
  FillShared(s, Inputs);
  s.Protocol = Protocol;
  s.AllCallDisabled = AllCallDisabled;
  s.CallSignText = callSign.Text;
  s.CallSignIndex = callSign.Index;
  s.CallSignWords = shared.CallSignWords;
  s.BuiltInKeyWord1 = shared.NetworkKeys.BuiltInKeyWord1;
  s.UtcNow = shared.Clock.Read();
  s.RxTimeStamp = Arrival;
  return s;
}

TTxFrameSettings TransmitFrameSettings(const TFrameInputs& Inputs,
                                       std::function<void(std::string_view)> ShowWarning) {
  TSharedState& shared = Inputs.Shared;
  const TSelectedItem addressee = SelectedItem(Inputs.Station);
  TTxFrameSettings s;
  FillShared(s, Inputs);
  s.VoxOn = shared.Options.VOX;
  s.ForText = addressee.Text;
  s.ForIndex = addressee.Index;
  s.PersonalWords = shared.PersonalWords;
  // Captures the shared state by reference, so the shared state must outlive the snapshot; each
  // call reads the clock anew.
  s.UtcNow = [&shared] { return shared.Clock.Read(); };
  s.ShowWarning = std::move(ShowWarning);
  s.ProcessMessages = [] { QCoreApplication::processEvents(); };
  return s;
}
