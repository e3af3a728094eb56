#pragma once

// The settings dialog's side of the options for a room built without the
// dialog: it counts what each room tells it, so that a test sees which
// options a click changed (the options themselves are in the shared
// state).

#include "settings/TOptionsView.h"

class CountingOptionsView final : public TOptionsView {
 public:
  void ShowAWS() override { ++AwsShown; }
  void ShowSimulationStability() override { ++SimulationStabilityShown; }
  void ShowDisableAllCall() override { ++DisableAllCallShown; }
  void ShowVector() override { ++VectorShown; }

  int AwsShown = 0;
  int SimulationStabilityShown = 0;
  int DisableAllCallShown = 0;
  int VectorShown = 0;
};
